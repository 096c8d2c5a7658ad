// Times ProcessFrame in every accepted format and in five cases (defaults, curve, full
// qualifier with curve, with Soften 10, with edge thinning) at 540p, 1080p and 4K: ns per pixel
// and the ratio to a memcpy of the frame in 16-byte pixels measured in the same run. Then many
// frames rendered at once on 1 to 8 threads, each thread with frames of its own, as a host
// rendering in parallel would. Every row carries the same counters, so that the CSV output,
// which needs that, works for the whole program.
#include <benchmark/benchmark.h>
#include <vxfx/vxfx_pixel_service.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame_memory.h"
#include "memcpy_reference.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "renderer/pixel_format.h"
#include "settings_builder.h"

namespace {

enum class Case { kDefaults, kCurve, kFull, kFullSoften, kFullEdgeThinning };

struct FrameSize {
  int32_t width;
  int32_t height;
};

constexpr std::pair<PixelFormat, const char*> kFormats[] = {
    {kPixelFormatVUya, "VUya"}, {kPixelFormatVUYA, "VUYA"}, {kPixelFormatBGra, "BGra"},
    {kPixelFormatBgra, "Bgra"}, {kPixelFormatVuya, "Vuya"}, {kPixelFormatbgra, "bgra"},
    {kPixelFormatvUYa, "vUYa"}, {kPixelFormatvuya, "vuya"}};

constexpr std::pair<Case, const char*> kCases[] = {{Case::kDefaults, "defaults"},
                                                   {Case::kCurve, "curve"},
                                                   {Case::kFull, "full"},
                                                   {Case::kFullSoften, "full_soften_10"},
                                                   {Case::kFullEdgeThinning, "full_edge_thinning"}};

constexpr std::pair<FrameSize, const char*> kSizes[] = {
    {{960, 540}, "540p"}, {{1920, 1080}, "1080p"}, {{3840, 2160}, "4K"}};

size_t BytesPerPixel(PixelFormat format) {
  switch (format) {
    case kPixelFormatVUya:
    case kPixelFormatVUYA:
    case kPixelFormatBGra:
      return 16;
    case kPixelFormatBgra:
    case kPixelFormatVuya:
      return 8;
    default:
      return 4;
  }
}

// Hue across, saturation and luma down, so that every mask path is taken.
std::vector<float> WorkingPicture(FrameSize size) {
  std::vector<float> p(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4);
  for (int32_t y = 0; y < size.height; ++y) {
    for (int32_t x = 0; x < size.width; ++x) {
      float* px =
          &p[(static_cast<size_t>(y) * static_cast<size_t>(size.width) + static_cast<size_t>(x)) *
             4];
      const float angle = 6.2831853f * static_cast<float>(x) / static_cast<float>(size.width);
      const float saturation = 0.5f * static_cast<float>(y % 270) / 270.0f;
      px[0] = saturation * std::sin(angle);
      px[1] = saturation * std::cos(angle);
      px[2] = static_cast<float>(y) / static_cast<float>(size.height - 1);
      px[3] = 1.0f;
    }
  }
  return p;
}

// One source and one destination frame of the format.
struct Frames {
  FrameMemory source;
  FrameMemory destination;
  int32_t rowBytes;
};

Frames MakeFrames(PixelFormat format, FrameSize size) {
  const size_t bytes =
      static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * BytesPerPixel(format);
  Frames f{AllocateFrame(bytes), AllocateFrame(bytes),
           size.width * static_cast<int32_t>(BytesPerPixel(format))};
  const std::vector<float> working = WorkingPicture(size);
  PixelConvert(working.data(), 0, VX_SERVICE_FORMAT_WORKING, f.source.get(), 0,
               MapHostPixelFormat(format), size.width, size.height, 4);
  return f;
}

struct CaseSettings {
  CurvePoints curve;
  RenderSettings settings;
};

CaseSettings SettingsFor(Case c) {
  CaseSettings s;
  s.curve = c == Case::kDefaults ? IdentityCurve() : SCurve();
  QualifierBuilder qualifier = c == Case::kDefaults || c == Case::kCurve
                                   ? QualifierBuilder()
                                   : QualifierBuilder()
                                         .Hue({0.05f, 0.9f, 0.1f, 0.05f})
                                         .Saturation({0.1f, 0.15f, 0.8f, 0.1f})
                                         .Luma({0.1f, 0.2f, 0.85f, 0.1f});
  if (c == Case::kFullSoften) qualifier.Soften(10.0f, 14.142136f, 14.142136f);
  if (c == Case::kFullEdgeThinning) qualifier.EdgeThinning(20.0f);
  s.settings = MakeRenderSettings(s.curve, kOutputModeComposite, qualifier);
  return s;
}

void BM_Render(benchmark::State& state, PixelFormat format, Case c, FrameSize size) {
  Frames frames = MakeFrames(format, size);
  const CaseSettings s = SettingsFor(c);
  RenderSettings settings = s.settings;
  settings.curveX = s.curve.x;
  settings.curveY = s.curve.y;
  LumaCurveFilterRenderer renderer;
  double totalNs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    renderer.ProcessFrame(frames.source.get(), frames.rowBytes, format, frames.destination.get(),
                          frames.rowBytes, format, size.width, size.height, &settings);
    benchmark::DoNotOptimize(frames.destination.get());
    benchmark::ClobberMemory();
    totalNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  const double pixels = static_cast<double>(size.width) * size.height;
  const double perPixel = totalNs / (static_cast<double>(state.iterations()) * pixels);
  // Measured right after the renders, so that both see the same load on a shared machine.
  const double copyPerPixel = MeasureMemcpyNsPerPixel(int64_t{size.width} * size.height, 16);
  state.counters["ns_per_pixel"] = perPixel;
  state.counters["memcpy16_ns_per_pixel"] = copyPerPixel;
  state.counters["x_memcpy16"] = perPixel / copyPerPixel;
  state.counters["pixels_per_s"] = 1e9 / perPixel;
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
}

// Every thread renders frames of its own; the rate counts the pixels of all threads.
void BM_ConcurrentRender(benchmark::State& state, Case c) {
  constexpr FrameSize kSize{1920, 1080};
  Frames frames = MakeFrames(kPixelFormatVUya, kSize);
  const CaseSettings s = SettingsFor(c);
  RenderSettings settings = s.settings;
  settings.curveX = s.curve.x;
  settings.curveY = s.curve.y;
  LumaCurveFilterRenderer renderer;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    renderer.ProcessFrame(frames.source.get(), frames.rowBytes, kPixelFormatVUya,
                          frames.destination.get(), frames.rowBytes, kPixelFormatVUya, kSize.width,
                          kSize.height, &settings);
    benchmark::DoNotOptimize(frames.destination.get());
    benchmark::ClobberMemory();
  }
  const double elapsedNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  const double pixels = static_cast<double>(kSize.width) * kSize.height;
  state.counters["pixels_per_s"] = benchmark::Counter(
      pixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (state.thread_index() == 0) {
    // Every thread runs as many iterations, so the first one's time over all threads' pixels is
    // the wall time per pixel of the combined throughput.
    const double perPixel =
        elapsedNs / (static_cast<double>(state.iterations()) * pixels * state.threads());
    const double copyPerPixel = MemcpyNsPerPixel(int64_t{kSize.width} * kSize.height, 16);
    state.counters["ns_per_pixel"] = perPixel;
    state.counters["memcpy16_ns_per_pixel"] = copyPerPixel;
    state.counters["x_memcpy16"] = perPixel / copyPerPixel;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
  }
}

int RegisterBenchmarks() {
  for (const auto& [size, sizeName] : kSizes) {
    for (const auto& [format, formatName] : kFormats) {
      for (const auto& [c, caseName] : kCases) {
        const std::string name =
            std::string("Render/") + formatName + "/" + caseName + "/" + sizeName;
        benchmark::RegisterBenchmark(name.c_str(), BM_Render, format, c, size)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.2);
      }
    }
  }
  // With Soften each render also has its two planes, so this shows whether their memory is
  // shared or handed back between the threads' calls.
  for (const auto& [c, caseName] :
       {std::pair{Case::kFull, "full"}, std::pair{Case::kFullSoften, "full_soften_10"}}) {
    const std::string name = std::string("ConcurrentRender/VUya/") + caseName + "/1080p";
    benchmark::RegisterBenchmark(name.c_str(), BM_ConcurrentRender, c)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Threads(1)
        ->Threads(2)
        ->Threads(4)
        ->Threads(8);
  }
  return 0;
}

[[maybe_unused]] const int kRegistered = RegisterBenchmarks();

}  // namespace
