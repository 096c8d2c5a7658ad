// The effect inside real applications: the test card through ffmpeg, melt and gst-launch-1.0
// with the bridge and the sample values gives the same bytes as `lumacurve render` with those
// values in the effect's units. Each pipeline hands 8-bit BGRA (or, in melt, RGB decoded from
// the PNG) through without any other colour conversion, and raw bytes are compared.
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "frei0r_module.h"
#include "reference_render.h"
#include "run_process.h"
#include "sample_settings.h"
#include "scratch_dir.h"

namespace lumacurve::frei0r_test {
namespace {

struct Size {
  unsigned width, height;
  std::string Text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

std::string FormatNumber(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::vector<uint32_t> ReadRaw(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  std::vector<uint32_t> pixels(bytes.size() / 4);
  if (!pixels.empty()) std::memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
  return pixels;
}

void WriteRaw(const std::string& path, const std::vector<uint32_t>& pixels) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(pixels.data()),
             static_cast<std::streamsize>(pixels.size() * 4));
}

// An 8-bit picture as BGRA8888 pixels; without alpha, A = 255.
std::vector<uint32_t> ReadImageAsBgra(const std::string& path) {
  auto input = OIIO::ImageInput::open(path);
  if (!input) {
    ADD_FAILURE() << "cannot read " << path << ": " << OIIO::geterror();
    return {};
  }
  const OIIO::ImageSpec imageSpec = input->spec_dimensions(0);
  const auto channels = static_cast<size_t>(imageSpec.nchannels);
  std::vector<uint8_t> samples(static_cast<size_t>(imageSpec.width) * imageSpec.height * channels);
  EXPECT_TRUE(
      input->read_image(0, 0, 0, imageSpec.nchannels, OIIO::TypeDesc::UINT8, samples.data()));
  std::vector<uint32_t> pixels;
  for (size_t i = 0; i + channels <= samples.size(); i += channels) {
    const uint32_t red = samples[i];
    const uint32_t green = channels > 1 ? samples[i + 1] : red;
    const uint32_t blue = channels > 2 ? samples[i + 2] : red;
    const uint32_t alpha = channels > 3 ? samples[i + 3] : 0xFFu;
    pixels.push_back(blue | green << 8 | red << 16 | alpha << 24);
  }
  return pixels;
}

// The number of threads of a running process, or 0 once it is gone.
int ThreadCount(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return 0;
}

// True for a file that exists and holds nothing.
bool IsEmptyFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::file_size(path, error) == 0 && !error;
}

// True once melt has been down to one thread for a second with its output file created but
// empty: the consumer thread, which creates and writes the file, has ended without a frame.
// Before the consumer starts there is no file, and while it runs there are two threads at least.
StuckCheck ConsumerEndedWithoutAFrame(const std::string& output) {
  using Clock = std::chrono::steady_clock;
  return [output, since = std::optional<Clock::time_point>()](pid_t pid) mutable {
    if (!IsEmptyFile(output) || ThreadCount(pid) != 1) {
      since.reset();
      return false;
    }
    if (!since) since = Clock::now();
    return Clock::now() - *since > std::chrono::seconds(1);
  };
}

class Frei0rApplications : public ::testing::Test {
 protected:
  ScratchDir scratch;
  // The module found through FREI0R_PATH, and both the module and the command-line tool told
  // which effect to load, whatever the environment says.
  const std::map<std::string, std::string> environment = {
      {"FREI0R_PATH", BuildDir() + "/frei0r"},
      {"LUMACURVE_PLUGIN", EffectPath()},
      {"LC_ALL", "C"},
      {"GST_REGISTRY", scratch / "gst-registry.bin"},
  };

  void SkipUnless(const std::string& program) {
    if (FindProgram(program).empty()) GTEST_SKIP() << program << " is not installed";
  }

  ProcessResult Run(const std::vector<std::string>& argv, const StuckCheck& isStuck = {}) {
    return RunProcess(argv, environment, 180, isStuck);
  }

  // melt's avformat consumer marks itself running only after it has started its thread, and a
  // thread that reaches its frame loop before that (likely on a loaded machine) ends at once
  // without a frame. melt then either exits as if done, leaving the output empty, or, when the
  // thread ended before the mark was set, waits for it forever. Both are run again; any other
  // failure fails, and so does this one if it happens every time.
  ProcessResult RunMelt(const std::vector<std::string>& argv, const std::string& output) {
    constexpr int kAttempts = 10;
    ProcessResult run;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
      std::filesystem::remove(output);
      run = Run(argv, ConsumerEndedWithoutAFrame(output));
      const bool noFrame = run.gaveUp || (run.exitCode == 0 && IsEmptyFile(output));
      if (!noFrame) break;
      std::fprintf(stderr, "melt's consumer ended without a frame (attempt %d of %d)\n", attempt,
                   kAttempts);
    }
    return run;
  }

  // The test card as PNG and as a raw BGRA frame, and the command-line renderer's output.
  struct Card {
    std::string png;
    std::string raw;
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> expected;
  };

  Card MakeCard(const Size& size) {
    Card card;
    card.png = scratch / ("card-" + size.Text() + ".png");
    card.raw = scratch / ("card-" + size.Text() + ".raw");
    const std::string tool = BuildDir() + "/lumacurve";
    const ProcessResult made = Run({tool, "testcard", card.png, "--size", size.Text()});
    EXPECT_EQ(made.exitCode, 0) << made.output;
    card.pixels = ReadImageAsBgra(card.png);
    EXPECT_EQ(card.pixels.size(), static_cast<size_t>(size.width) * size.height);
    WriteRaw(card.raw, card.pixels);

    const std::string reference = scratch / ("reference-" + size.Text() + ".raw");
    std::vector<std::string> render = {tool,      "render",         card.png,
                                       reference, "--pixel-format", "bgra"};
    for (const SampleSetting& setting : SampleSettings()) {
      render.push_back("--set");
      render.push_back(setting.key + "=" + FormatNumber(setting.effectValue));
    }
    const ProcessResult rendered = Run(render);
    EXPECT_EQ(rendered.exitCode, 0) << rendered.output;
    card.expected = ReadRaw(reference);
    EXPECT_FALSE(SamePixels(card.expected, card.pixels)) << "the sample values change nothing";
    return card;
  }
};

// frei0r's value text for a sample setting.
std::string Frei0rValueText(const SampleSetting& setting) {
  return setting.text.empty() ? FormatNumber(setting.unit) : setting.text;
}

// ffmpeg takes every parameter by position: the defaults as a new instance answers them, with
// the sample values in their places.
std::string FfmpegParamList(unsigned width, unsigned height) {
  Frei0rModule module(ModulePath());
  if (!module.ok()) return {};
  Frei0rInstance instance(module, width, height);
  ApplySampleSettings(module, instance);
  std::string list;
  const std::vector<f0r_param_info_t> infos = module.ParamInfos();
  for (size_t i = 0; i < infos.size(); ++i) {
    const int index = static_cast<int>(i);
    if (i > 0) list += '|';
    switch (infos[i].type) {
      case F0R_PARAM_BOOL:
        list += instance.GetDouble(index) >= 0.5 ? "y" : "n";
        break;
      case F0R_PARAM_STRING:
        list += instance.GetText(index);
        break;
      default:
        list += FormatNumber(instance.GetDouble(index));
        break;
    }
  }
  return list;
}

TEST_F(Frei0rApplications, FfmpegRendersTheSameBytesAsTheCommandLine) {
  SkipUnless("ffmpeg");
  const ProcessResult filters = Run({"ffmpeg", "-hide_banner", "-filters"});
  if (filters.output.find(" frei0r ") == std::string::npos) {
    GTEST_SKIP() << "this ffmpeg has no frei0r filter";
  }
  // ffmpeg pads rows to 64 bytes and frei0r has no row pitch, so its widths are multiples of 16;
  // the height is free.
  for (const Size& size : {Size{160, 90}, Size{112, 57}}) {
    SCOPED_TRACE(size.Text());
    const Card card = MakeCard(size);
    const std::string output = scratch / ("ffmpeg-" + size.Text() + ".raw");
    const ProcessResult run = Run(
        {"ffmpeg",
         "-nostdin",
         "-hide_banner",
         "-v",
         "error",
         "-f",
         "rawvideo",
         "-pix_fmt",
         "bgra",
         "-s",
         size.Text(),
         "-i",
         card.raw,
         "-vf",
         "frei0r=filter_name=lumacurve:filter_params=" + FfmpegParamList(size.width, size.height),
         "-frames:v",
         "1",
         "-f",
         "rawvideo",
         "-pix_fmt",
         "bgra",
         "-y",
         output});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(SamePixels(ReadRaw(output), card.expected));
  }
}

// What a batch job sees from ffmpeg when the module cannot grade: by default the frames pass
// through and ffmpeg succeeds; in strict mode, or for a frame above the pixel limit, ffmpeg
// fails with the module's line saying why.
TEST_F(Frei0rApplications, FfmpegFailsWhereTheModuleRefuses) {
  SkipUnless("ffmpeg");
  const ProcessResult filters = Run({"ffmpeg", "-hide_banner", "-filters"});
  if (filters.output.find(" frei0r ") == std::string::npos) {
    GTEST_SKIP() << "this ffmpeg has no frei0r filter";
  }
  const std::string missing = scratch / "nowhere/LumaCurve.so";
  struct Case {
    const char* what;
    std::map<std::string, std::string> variables;  // over the fixture's environment
    std::vector<std::string> refusal;              // in ffmpeg's output; empty: it succeeds
  };
  const Case cases[] = {
      {"no effect", {{"LUMACURVE_PLUGIN", missing}}, {}},
      {"no effect, strict",
       {{"LUMACURVE_PLUGIN", missing}, {"LUMACURVE_STRICT", "1"}},
       {"LUMACURVE_PLUGIN names \"" + missing + "\", which does not exist",
        "LUMACURVE_STRICT is set"}},
      {"above the pixel limit",
       {{"LUMACURVE_MAX_PIXELS", "100"}},
       {"no instance made: frame: 16x8 is 128 pixels, above the limit of 100"}},
  };
  const Size size{16, 8};
  const std::vector<uint32_t> pattern = TestPattern(size.width, size.height);
  const std::string input = scratch / "pattern.raw";
  WriteRaw(input, pattern);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> variables = environment;
    for (const auto& [name, value] : c.variables) variables[name] = value;
    const std::string output = scratch / "refused.raw";
    std::filesystem::remove(output);
    const ProcessResult run =
        RunProcess({"ffmpeg",    "-nostdin", "-hide_banner", "-v",   "error",
                    "-f",        "rawvideo", "-pix_fmt",     "bgra", "-s",
                    size.Text(), "-i",       input,          "-vf",  "frei0r=filter_name=lumacurve",
                    "-f",        "rawvideo", "-pix_fmt",     "bgra", "-y",
                    output},
                   variables);
    if (c.refusal.empty()) {
      ASSERT_EQ(run.exitCode, 0) << run.output;
      EXPECT_TRUE(SamePixels(ReadRaw(output), pattern));
      continue;
    }
    EXPECT_GT(run.exitCode, 0) << run.output;
    for (const std::string& text : c.refusal) {
      EXPECT_NE(run.output.find(text), std::string::npos) << run.output;
    }
  }
}

TEST_F(Frei0rApplications, MeltRendersTheSameBytesAsTheCommandLine) {
  SkipUnless("melt");
  const ProcessResult filters = Run({"melt", "-query", "filters"});
  if (filters.output.find("frei0r.") == std::string::npos) {
    GTEST_SKIP() << "this MLT has no frei0r module";
  }
  ASSERT_NE(filters.output.find("frei0r.lumacurve"), std::string::npos) << filters.output;
  for (const Size& size : {Size{160, 90}, Size{101, 57}}) {
    SCOPED_TRACE(size.Text());
    const Card card = MakeCard(size);
    // A profile of the card's own size, square pixels, progressive: MLT scales nothing.
    const std::string profile = scratch / ("profile-" + size.Text());
    std::ofstream(profile) << "description=card\nframe_rate_num=25\nframe_rate_den=1\nwidth="
                           << size.width << "\nheight=" << size.height
                           << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
                           << "display_aspect_num=" << size.width
                           << "\ndisplay_aspect_den=" << size.height << "\ncolorspace=601\n";
    const std::string output = scratch / ("melt-" + size.Text() + ".raw");
    std::vector<std::string> argv = {
        "melt", "-quiet", "-profile", profile,           "avformat:" + card.png,
        "in=0", "out=0",  "-filter",  "frei0r.lumacurve"};
    for (const SampleSetting& setting : SampleSettings()) {
      argv.push_back(setting.name + "=" + Frei0rValueText(setting));
    }
    for (const char* arg : {"-consumer", "", "f=rawvideo", "vcodec=rawvideo", "pix_fmt=bgra"}) {
      argv.push_back(*arg == '\0' ? "avformat:" + output : arg);
    }
    const ProcessResult run = RunMelt(argv, output);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(SamePixels(ReadRaw(output), card.expected));
  }
}

// GStreamer's property name for a frei0r parameter: lower case, a dash for anything else.
std::string GstPropertyName(const std::string& name) {
  std::string property;
  for (char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    property += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : keep ? c : '-';
  }
  return property;
}

TEST_F(Frei0rApplications, GstLaunchRendersTheSameBytesAsTheCommandLine) {
  SkipUnless("gst-launch-1.0");
  SkipUnless("gst-inspect-1.0");
  if (Run({"gst-inspect-1.0", "frei0r"}).exitCode != 0) {
    GTEST_SKIP() << "GStreamer's frei0r plugin (gstreamer1.0-plugins-bad) is not installed";
  }
  const ProcessResult element = Run({"gst-inspect-1.0", "frei0r-filter-lumacurve"});
  ASSERT_EQ(element.exitCode, 0) << element.output;
  for (const Size& size : {Size{160, 90}, Size{101, 57}}) {
    SCOPED_TRACE(size.Text());
    const Card card = MakeCard(size);
    const std::string output = scratch / ("gst-" + size.Text() + ".raw");
    std::vector<std::string> argv = {"gst-launch-1.0",
                                     "-q",
                                     "filesrc",
                                     "location=" + card.raw,
                                     "blocksize=" + std::to_string(size.width * size.height * 4),
                                     "!",
                                     "rawvideoparse",
                                     "width=" + std::to_string(size.width),
                                     "height=" + std::to_string(size.height),
                                     "format=bgra",
                                     "framerate=1/1",
                                     "!",
                                     "frei0r-filter-lumacurve"};
    for (const SampleSetting& setting : SampleSettings()) {
      // gst-launch joins its arguments into one description, so texts are quoted in it.
      const std::string value = Frei0rValueText(setting);
      argv.push_back(GstPropertyName(setting.name) + "=" +
                     (setting.text.empty() ? value : "\"" + value + "\""));
    }
    for (const std::string& arg :
         {std::string("!"), std::string("filesink"), "location=" + output}) {
      argv.push_back(arg);
    }
    const ProcessResult run = Run(argv);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(SamePixels(ReadRaw(output), card.expected));
  }
}

}  // namespace
}  // namespace lumacurve::frei0r_test
