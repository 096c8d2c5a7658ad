// Times the frei0r module (build/frei0r/lumacurve.so) through the frei0r API on 1920 × 1080
// 8-bit frames, as ffmpeg drives it: ns per pixel and the ratio to a memcpy of the frame in
// 16-byte pixels and of the 8-bit frame itself. LUMACURVE_FREI0R_MODULE names another module.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <frei0r.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "memcpy_reference.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kPixels = double(kWidth) * kHeight;

std::string DefaultModulePath() {
  if (const char* path = std::getenv("LUMACURVE_FREI0R_MODULE")) return path;
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "build/frei0r/lumacurve.so";
  std::string directory(self, size_t(length));
  directory.erase(directory.find_last_of('/'));
  return directory + "/../frei0r/lumacurve.so";
}

struct LibraryCloser {
  void operator()(void* library) const { dlclose(library); }
};

// The module's entry points, resolved once per benchmark.
struct Frei0rModule {
  std::unique_ptr<void, LibraryCloser> library;
  int (*init)() = nullptr;
  void (*deinit)() = nullptr;
  void (*getPluginInfo)(f0r_plugin_info_t*) = nullptr;
  void (*getParamInfo)(f0r_param_info_t*, int) = nullptr;
  f0r_instance_t (*construct)(unsigned int, unsigned int) = nullptr;
  void (*destruct)(f0r_instance_t) = nullptr;
  void (*setParamValue)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*) = nullptr;
};

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Empty on success, else why the module cannot be used.
std::string OpenModule(const std::string& path, Frei0rModule& module) {
  module.library.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!module.library) return "cannot load " + path + ": " + dlerror();
  void* library = module.library.get();
  if (!Resolve(library, "f0r_init", module.init) ||
      !Resolve(library, "f0r_deinit", module.deinit) ||
      !Resolve(library, "f0r_get_plugin_info", module.getPluginInfo) ||
      !Resolve(library, "f0r_get_param_info", module.getParamInfo) ||
      !Resolve(library, "f0r_construct", module.construct) ||
      !Resolve(library, "f0r_destruct", module.destruct) ||
      !Resolve(library, "f0r_set_param_value", module.setParamValue) ||
      !Resolve(library, "f0r_update", module.update)) {
    return path + " lacks a frei0r entry point";
  }
  return {};
}

// Values by position, as ffmpeg's filter_params gives them (bench/ffmpeg_compare.sh uses the same
// list): output, split view, layout, split percent, 16 curve points, show mask, hue centre, the
// hue, saturation and luma windows with soft edges, soften (0.2 is 10 of 50), edge thinning 0,
// invert.
std::vector<std::string> QualifiedCurveValues(const std::string& soften) {
  std::vector<std::string> values = {"Composite", "n",    "Horizontal", "0.5",  "0", "0",
                                     "0.25",      "0.15", "0.75",       "0.85", "1", "1"};
  values.insert(values.end(), 24, "0");
  const std::vector<std::string> qualifier = {"n",    "0.5",  "0.2",  "0.05", "0.6",  "0.05",
                                              "0.1",  "0.05", "0.9",  "0.05", "0.15", "0.05",
                                              "0.85", "0.05", soften, "0.5",  "None"};
  values.insert(values.end(), qualifier.begin(), qualifier.end());
  return values;
}

// Sets each value through its parameter's frei0r type; empty on success.
std::string SetValues(const Frei0rModule& module, f0r_instance_t instance,
                      const std::vector<std::string>& values) {
  f0r_plugin_info_t plugin{};
  module.getPluginInfo(&plugin);
  if (int(values.size()) > plugin.num_params) {
    return "the module has " + std::to_string(plugin.num_params) + " parameters, fewer than " +
           std::to_string(values.size());
  }
  for (int index = 0; index < int(values.size()); ++index) {
    f0r_param_info_t info{};
    module.getParamInfo(&info, index);
    const std::string& value = values[size_t(index)];
    if (info.type == F0R_PARAM_STRING) {
      std::string text = value;
      f0r_param_string pointer = text.data();
      module.setParamValue(instance, &pointer, index);
    } else {
      double number = info.type == F0R_PARAM_BOOL ? (value == "y" ? 1.0 : 0.0) : std::stod(value);
      module.setParamValue(instance, &number, index);
    }
  }
  return {};
}

// Hue across the frame, saturation and luma down it, as 8-bit BGRA words.
std::vector<uint32_t> ColourfulFrame() {
  std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double hue = 6.283185307179586 * x / kWidth;
      const double saturation = 0.6 * (y % 270) / 270.0;
      const double luma = double(y) / (kHeight - 1);
      auto channel = [&](double phase) {
        const double value = luma * (1.0 + saturation * std::cos(hue + phase)) * 255.0;
        return uint32_t(std::lround(std::fmin(std::fmax(value, 0.0), 255.0)));
      };
      const uint32_t r = channel(0.0), g = channel(-2.094), b = channel(2.094);
      frame[size_t(y) * kWidth + size_t(x)] = b | (g << 8) | (r << 16) | (255u << 24);
    }
  }
  return frame;
}

// The module's defaults, or the qualified curve with the soften value given.
struct UpdateCase {
  bool qualified;
  const char* soften;
};

void BM_Frei0rUpdate(benchmark::State& state, UpdateCase c) {
  Frei0rModule module;
  if (const std::string error = OpenModule(DefaultModulePath(), module); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (module.init() != 1) {
    state.SkipWithError("f0r_init failed");
    return;
  }
  f0r_instance_t instance = module.construct(kWidth, kHeight);
  if (instance == nullptr) {
    module.deinit();
    state.SkipWithError("f0r_construct gave no instance");
    return;
  }
  if (c.qualified) {
    if (const std::string error = SetValues(module, instance, QualifiedCurveValues(c.soften));
        !error.empty()) {
      state.SkipWithError(error.c_str());
    }
  }
  const std::vector<uint32_t> input = ColourfulFrame();
  std::vector<uint32_t> output(input.size());
  double totalNs = 0.0;
  double time = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    module.update(instance, time, input.data(), output.data());
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
    totalNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    time += 0.04;
  }
  module.destruct(instance);
  module.deinit();
  const double perPixel = totalNs / (double(state.iterations()) * kPixels);
  state.counters["ns_per_pixel"] = perPixel;
  // Measured right after the updates, so that both see the same load on a shared machine.
  state.counters["x_memcpy"] = perPixel / MeasureMemcpyNsPerPixel(int64_t{kWidth} * kHeight, 16);
  state.counters["x_memcpy_8bit"] =
      perPixel / MeasureMemcpyNsPerPixel(int64_t{kWidth} * kHeight, 4);
}

BENCHMARK_CAPTURE(BM_Frei0rUpdate, defaults, UpdateCase{false, nullptr})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frei0rUpdate, qualifier_curve, UpdateCase{true, "0"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frei0rUpdate, qualifier_curve_soften_10, UpdateCase{true, "0.2"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
