// Frames through the module's f0r_update: any size, in place, on several threads at once, and
// the pass-through when the effect cannot be had; plus where the module finds the effect.
#include <gtest/gtest.h>
#include <hostkit/library_file.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "frei0r_module.h"
#include "reference_render.h"
#include "sample_settings.h"
#include "scratch_dir.h"

namespace lumacurve::frei0r_test {
namespace {

namespace fs = std::filesystem;

TEST(Frei0rRender, TheModuleExportsTheFrei0rFunctionsAndNothingElse) {
  const std::vector<std::string> expected = {
      "f0r_construct",       "f0r_deinit",          "f0r_destruct", "f0r_get_param_info",
      "f0r_get_param_value", "f0r_get_plugin_info", "f0r_init",     "f0r_set_param_value",
      "f0r_update",          "f0r_update2"};
  EXPECT_EQ(hostkit::ListExportedFunctions(ModulePath()), expected);
}

TEST(Frei0rRender, AnySizeMatchesTheEffectRenderedDirectly) {
  Frei0rModule module(ModulePath());
  ASSERT_TRUE(module.ok());
  ReferenceRenderer reference;
  struct Size {
    unsigned width, height;
  };
  const Size sizes[] = {{101, 57}, {1, 1}, {3, 2}, {9, 7}, {64, 16}, {8, 8}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const std::vector<uint32_t> pattern = TestPattern(size.width, size.height);
    Frei0rInstance instance(module, size.width, size.height);
    ApplySampleSettings(module, instance);
    const std::vector<uint32_t> expected =
        reference.Render(pattern, size.width, size.height, SampleEffectSettings());
    EXPECT_TRUE(SamePixels(instance.Render(pattern), expected));
    if (size.width * size.height > 1000) {
      EXPECT_FALSE(SamePixels(expected, reference.Render(pattern, size.width, size.height, {})))
          << "the sample settings leave the picture as the defaults do";
    }
  }
}

TEST(Frei0rRender, AFrameRenderedInPlaceIsReadBeforeItIsWritten) {
  Frei0rModule module(ModulePath());
  ASSERT_TRUE(module.ok());
  ReferenceRenderer reference;
  std::vector<uint32_t> frame = TestPattern(101, 57);
  const std::vector<uint32_t> expected = reference.Render(frame, 101, 57, SampleEffectSettings());
  Frei0rInstance instance(module, 101, 57);
  ApplySampleSettings(module, instance);
  module.update(instance.get(), 0.0, frame.data(), frame.data());
  EXPECT_TRUE(SamePixels(frame, expected));
}

TEST(Frei0rRender, InstancesRenderOnSeveralThreadsAtOnce) {
  Frei0rModule module(ModulePath());
  ASSERT_TRUE(module.ok());
  ReferenceRenderer reference;
  constexpr unsigned kWidth = 96;
  constexpr unsigned kHeight = 54;
  const std::vector<uint32_t> pattern = TestPattern(kWidth, kHeight);
  const int softenIndex = module.ParamIndex("Soften");
  constexpr int kInstances = 4;
  constexpr int kRounds = 6;

  std::vector<std::unique_ptr<Frei0rInstance>> instances;
  std::vector<std::vector<uint32_t>> expected;
  for (int i = 0; i < kInstances; ++i) {
    instances.push_back(std::make_unique<Frei0rInstance>(module, kWidth, kHeight));
    ApplySampleSettings(module, *instances.back());
    instances.back()->SetDouble(softenIndex, 0.0625 * i);
    EffectSettings settings = SampleEffectSettings();
    settings.emplace_back("Soften", 3.125 * i);
    expected.push_back(reference.Render(pattern, kWidth, kHeight, settings));
  }
  // Each instance on a thread of its own, and the first one also on a second thread, as hosts
  // that render frames of one clip in parallel do.
  std::vector<std::vector<std::vector<uint32_t>>> results(kInstances + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t <= kInstances; ++t) {
    const Frei0rInstance& instance = *instances[static_cast<size_t>(t % kInstances)];
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        results[static_cast<size_t>(t)].push_back(instance.Render(pattern));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t <= kInstances; ++t) {
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("thread " + std::to_string(t) + ", round " + std::to_string(round));
      EXPECT_TRUE(SamePixels(results[static_cast<size_t>(t)][static_cast<size_t>(round)],
                             expected[static_cast<size_t>(t % kInstances)]));
    }
  }
}

// The lines the module wrote that start with its prefix.
std::vector<std::string> ModuleLines(const std::string& report) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < report.size()) {
    const size_t end = std::min(report.find('\n', start), report.size());
    const std::string line = report.substr(start, end - start);
    if (line.rfind("lumacurve (frei0r)", 0) == 0) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A size the module cannot render is refused at f0r_construct, with one line naming it, before
// a frame of it is ever asked for; the limit's boundary itself is accepted.
TEST(Frei0rRender, AFrameSizeOutsideTheLimitsIsRefusedAtConstruction) {
  struct Case {
    std::optional<std::string> maxPixels;  // LUMACURVE_MAX_PIXELS
    unsigned width, height;
    const char* refusal;  // expected in the one line; null: an instance is made
  };
  const Case cases[] = {
      {std::nullopt, 0, 10, "0x10 holds no pixels"},
      {std::nullopt, 10, 0, "10x0 holds no pixels"},
      {std::nullopt, 0, 0, "0x0 holds no pixels"},
      {std::nullopt, 16384, 16384, nullptr},
      {std::nullopt, 16384, 16385, "above the limit of 268435456 (LUMACURVE_MAX_PIXELS)"},
      {std::nullopt, 1u << 31, 1u << 31, "above the limit of 268435456"},
      {"100", 10, 10, nullptr},
      {"100", 11, 10, "11x10 is 110 pixels, above the limit of 100"},
      {"18446744073709551615", 1u << 30, 1, "a side too long for a 32-bit row pitch"},
      {"18446744073709551615", 1, 1u << 31, "a side too long for a 32-bit row pitch"},
      {"lots", 8, 8, "LUMACURVE_MAX_PIXELS: \"lots\" is not a positive whole number"},
  };
  Frei0rModule module(ModulePath());
  ASSERT_TRUE(module.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 " with LUMACURVE_MAX_PIXELS " + c.maxPixels.value_or("unset"));
    const ScopedEnv limit("LUMACURVE_MAX_PIXELS", c.maxPixels);
    testing::internal::CaptureStderr();
    const f0r_instance_t instance = module.construct(c.width, c.height);
    const std::vector<std::string> lines = ModuleLines(testing::internal::GetCapturedStderr());
    if (c.refusal == nullptr) {
      EXPECT_NE(instance, nullptr);
      EXPECT_TRUE(lines.empty()) << lines.front();
      if (instance != nullptr) module.destruct(instance);
      continue;
    }
    EXPECT_EQ(instance, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.refusal), std::string::npos) << lines[0];
    // Asked again, as melt does for every frame: refused without another line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(module.construct(c.width, c.height), nullptr);
    EXPECT_EQ(ModuleLines(testing::internal::GetCapturedStderr()), std::vector<std::string>{});
  }
}

// A copy of the module in a directory of its own, where no LumaCurve.so lies beside or above it.
std::string LoneModuleCopy(const ScratchDir& scratch) {
  const fs::path directory = scratch.path() / "frei0r";
  fs::create_directories(directory);
  const fs::path copy = directory / "lumacurve.so";
  fs::copy_file(ModulePath(), copy);
  return copy.string();
}

TEST(Frei0rRender, WithoutTheEffectFramesPassThroughAndTheFailureIsReportedOnce) {
  struct Case {
    const char* what;
    std::optional<std::string> pluginVariable;
    const char* reason;                 // expected in the report
    std::optional<std::string> strict;  // LUMACURVE_STRICT, at a value that leaves it off
  };
  const Case cases[] = {
      {"nothing beside the module", std::nullopt, "LumaCurve.so not found", std::nullopt},
      {"LUMACURVE_PLUGIN names a missing file", "/nonexistent/LumaCurve.so",
       "/nonexistent/LumaCurve.so", "0"},
      {"LUMACURVE_PLUGIN names a file that is no effect", "/proc/self/cmdline", "cmdline", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const ScopedEnv variable("LUMACURVE_PLUGIN", c.pluginVariable);
    const ScopedEnv strict("LUMACURVE_STRICT", c.strict);
    const std::vector<uint32_t> pattern = TestPattern(19, 11);
    const std::string modulePath = LoneModuleCopy(scratch);
    // Applications open every module they find to list it, some with an instance to read its
    // defaults, and open it again to use it: only a frame passing through is reported.
    testing::internal::CaptureStderr();
    {
      Frei0rModule listed(modulePath);
      ASSERT_TRUE(listed.ok());
      EXPECT_EQ(listed.PluginInfo().num_params, 0);
      EXPECT_TRUE(listed.ParamInfos().empty());
      const Frei0rInstance unused(listed, 19, 11);
    }
    const std::vector<std::string> listing = ModuleLines(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(listing.empty()) << listing.front();
    testing::internal::CaptureStderr();
    {
      Frei0rModule module(modulePath);
      ASSERT_TRUE(module.ok());
      EXPECT_EQ(module.PluginInfo().num_params, 0);
      EXPECT_STREQ(module.PluginInfo().name, "lumacurve");
      Frei0rInstance first(module, 19, 11);
      Frei0rInstance second(module, 19, 11);
      EXPECT_TRUE(SamePixels(first.Render(pattern), pattern));
      EXPECT_TRUE(SamePixels(second.Render(pattern), pattern));
    }
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(c.reason), std::string::npos) << report;
    const size_t first = report.find("lumacurve (frei0r)");
    ASSERT_NE(first, std::string::npos) << report;
    EXPECT_EQ(report.find("lumacurve (frei0r)", first + 1), std::string::npos)
        << "reported more than once:\n"
        << report;
  }
}

// In strict mode an effect that cannot be loaded refuses the module: f0r_init answers 0, as
// often as it is called, and f0r_construct makes nothing, for applications that go on anyway;
// one line says where the effect was looked for and why the module stops.
TEST(Frei0rRender, InStrictModeWithoutTheEffectTheModuleRefusesToStart) {
  struct Case {
    const char* what;
    std::optional<std::string> pluginVariable;
    const char* strict;  // LUMACURVE_STRICT
    const char* reason;  // expected in the one line, beside the variable's name
  };
  const Case cases[] = {
      {"nothing beside the module", std::nullopt, "1", "frei0r/LumaCurve.so"},
      {"LUMACURVE_PLUGIN names a missing file", "/nonexistent/LumaCurve.so", "1",
       "LUMACURVE_PLUGIN names \"/nonexistent/LumaCurve.so\", which does not exist"},
      {"LUMACURVE_PLUGIN names a directory", "/tmp", "1",
       "LUMACURVE_PLUGIN names \"/tmp\", a directory, not the effect library"},
      {"LUMACURVE_PLUGIN names a file that is no effect", "/proc/self/cmdline", "yes", "cmdline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const ScopedEnv variable("LUMACURVE_PLUGIN", c.pluginVariable);
    const ScopedEnv strict("LUMACURVE_STRICT", std::string(c.strict));
    testing::internal::CaptureStderr();
    {
      Frei0rModule module(LoneModuleCopy(scratch), 0);
      ASSERT_TRUE(module.ok());
      EXPECT_EQ(module.init(), 0) << "a second f0r_init";
      EXPECT_STREQ(module.PluginInfo().name, "lumacurve");
      EXPECT_EQ(module.construct(19, 11), nullptr);
    }
    const std::vector<std::string> lines = ModuleLines(testing::internal::GetCapturedStderr());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("LUMACURVE_STRICT is set"), std::string::npos) << lines[0];
  }
}

TEST(Frei0rRender, StrictModeChangesNothingOnceTheEffectLoads) {
  ScratchDir scratch;
  const ScopedEnv variable("LUMACURVE_PLUGIN", EffectPath());
  const ScopedEnv strict("LUMACURVE_STRICT", std::string("1"));
  ReferenceRenderer reference;
  const std::vector<uint32_t> pattern = TestPattern(33, 17);
  testing::internal::CaptureStderr();
  {
    Frei0rModule module(LoneModuleCopy(scratch));
    ASSERT_TRUE(module.ok());
    Frei0rInstance instance(module, 33, 17);
    ApplySampleSettings(module, instance);
    EXPECT_TRUE(SamePixels(instance.Render(pattern),
                           reference.Render(pattern, 33, 17, SampleEffectSettings())));
  }
  const std::vector<std::string> lines = ModuleLines(testing::internal::GetCapturedStderr());
  EXPECT_TRUE(lines.empty()) << lines.front();
}

// The module loaded the effect: it lists the effect's parameters and renders the sample settings
// as the effect does.
void ExpectTheEffectsRender(const Frei0rModule& module, unsigned width, unsigned height) {
  ASSERT_TRUE(module.ok());
  EXPECT_EQ(module.PluginInfo().num_params, 53);
  ReferenceRenderer reference;
  const std::vector<uint32_t> pattern = TestPattern(width, height);
  Frei0rInstance instance(module, width, height);
  ApplySampleSettings(module, instance);
  EXPECT_TRUE(SamePixels(instance.Render(pattern),
                         reference.Render(pattern, width, height, SampleEffectSettings())));
}

TEST(Frei0rRender, LumaCurvePluginNamesTheEffectToLoad) {
  ScratchDir scratch;
  const ScopedEnv variable("LUMACURVE_PLUGIN", EffectPath());
  Frei0rModule module(LoneModuleCopy(scratch));
  ExpectTheEffectsRender(module, 33, 17);
}

// A module linked into an application's search folder finds the effect from its own file.
TEST(Frei0rRender, AModuleLinkedIntoAnotherFolderFindsTheEffect) {
  ScratchDir scratch;
  const fs::path directory = scratch.path() / "frei0r";
  fs::create_directories(directory);
  const fs::path link = directory / "lumacurve.so";
  fs::create_symlink(fs::absolute(ModulePath()), link);
  const ScopedEnv variable("LUMACURVE_PLUGIN", std::nullopt);
  Frei0rModule module(link.string());
  ExpectTheEffectsRender(module, 21, 13);
}

void RenderFailingEffect(const std::optional<std::string>& strictValue) {
  ScratchDir scratch;
  const ScopedEnv variable("LUMACURVE_PLUGIN", std::string(LUMACURVE_FAILING_EFFECT));
  const ScopedEnv strict("LUMACURVE_STRICT", strictValue);
  constexpr unsigned kWidth = 515;
  constexpr unsigned kHeight = 301;
  const std::vector<uint32_t> pattern = TestPattern(kWidth, kHeight);
  testing::internal::CaptureStderr();
  {
    Frei0rModule module(LoneModuleCopy(scratch));
    ASSERT_TRUE(module.ok());
    Frei0rInstance instance(module, kWidth, kHeight);
    std::vector<uint32_t> frame = pattern;
    module.update(instance.get(), 0.0, frame.data(), frame.data());
    EXPECT_TRUE(SamePixels(frame, pattern)) << "in place";
    EXPECT_TRUE(SamePixels(instance.Render(pattern), pattern)) << "separate frames";
  }
  const std::string report = testing::internal::GetCapturedStderr();
  const size_t first = report.find("the frame passes through unchanged");
  ASSERT_NE(first, std::string::npos) << report;
  EXPECT_EQ(report.find("lumacurve (frei0r)", first + 1), std::string::npos)
      << "reported more than once:\n"
      << report;
}

// The effect writes part of the output before it fails; the module then hands back the input,
// also when the frame is rendered in place and the input survives only in the module's copy.
// f0r_update cannot tell the application that a frame failed, so strict mode does the same.
TEST(Frei0rRender, AFailedRenderPassesTheFrameThroughAndIsReportedOnce) {
  for (const std::optional<std::string>& strictValue :
       {std::optional<std::string>(), std::optional<std::string>("1")}) {
    SCOPED_TRACE("LUMACURVE_STRICT " + strictValue.value_or("unset"));
    RenderFailingEffect(strictValue);
  }
}

TEST(Frei0rRender, TheInstalledModuleFindsTheInstalledEffect) {
  ScratchDir scratch;
  const std::string command = std::string("\"") + LUMACURVE_CMAKE_COMMAND + "\" --install \"" +
                              BuildDir() + "\" --prefix \"" + scratch.path().string() +
                              "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const fs::path installed = scratch.path() / "lib" / "frei0r-1" / "lumacurve.so";
  ASSERT_TRUE(fs::exists(installed));
  const ScopedEnv variable("LUMACURVE_PLUGIN", std::nullopt);
  Frei0rModule module(installed.string());
  ExpectTheEffectsRender(module, 21, 13);
}

}  // namespace
}  // namespace lumacurve::frei0r_test
