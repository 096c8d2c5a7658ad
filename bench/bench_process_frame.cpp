// Times the frame pipeline on 1920 × 1080 frames in the working format and in "bgra", against a
// frame-sized memcpy: ns per pixel and the ratio to the copy.
#include <benchmark/benchmark.h>
#include <vxfx/vxfx_pixel_service.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "memcpy_reference.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "renderer/pixel_format.h"
#include "settings_builder.h"

namespace {

// Each case builds one float picture, brings it into the format under test, prepares render
// settings and then calls ProcessFrame repeatedly on the same source and destination buffers. Only
// the call and the two optimiser barriers after it lie between the clock readings, so picture,
// conversion and settings cost nothing in the result. The plain copy benchmark at the end reports
// through the same function, so its own ratio shows how steady the baseline is.
constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr double kPixels = double(kWidth) * kHeight;

// Only kDefaults keeps the identity curve; both qualifier setups run the S curve as well, so each
// step adds work to the one before.
enum Setup { kDefaults, kCurveOnly, kFullQualifier, kFullQualifierSoften };

// A picture with hue across, saturation and luma down, so every mask path is taken.
std::vector<float> WorkingPicture() {
  std::vector<float> p(size_t(kWidth) * kHeight * 4);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      float* px = &p[(size_t(y) * kWidth + x) * 4];
      const float angle = 6.2831853f * float(x) / kWidth;
      // Saturation restarts every 270 rows, four times down the frame, while luma climbs once.
      // Rows 135 and 405 both have saturation 0.25, but luma of about 0.125 and 0.375.
      const float saturation = 0.5f * float(y % 270) / 270.0f;
      px[0] = saturation * std::sin(angle);
      px[1] = saturation * std::cos(angle);
      // Dividing by kHeight - 1 makes the last row exactly 1.0.
      px[2] = float(y) / (kHeight - 1);
      px[3] = 1.0f;
    }
  }
  return p;
}

// Ten iterations taking 20,736,000 ns in total give 1 ns per pixel. The baseline copies pixels of
// the same size as the format's, so ratios for 16-byte and 4-byte formats have different bases;
// compare those by ns_per_pixel.
void ReportPerPixel(benchmark::State& state, double totalNs, size_t bytesPerPixel) {
  const double perPixel = totalNs / (double(state.iterations()) * kPixels);
  state.counters["ns_per_pixel"] = perPixel;
  state.counters["x_memcpy"] =
      perPixel / MemcpyNsPerPixel(int64_t{kWidth} * kHeight, bytesPerPixel);
}

void BM_ProcessFrame(benchmark::State& state, PixelFormat format, Setup setup) {
  // Buffer sizes and row strides follow from this, and it covers just the two formats registered
  // below; an 8-byte format would need its own case.
  const size_t bytesPerPixel = format == kPixelFormatVUya ? 16 : 4;

  const std::vector<float> working = WorkingPicture();
  std::vector<unsigned char> source(size_t(kWidth) * kHeight * bytesPerPixel);
  if (format == kPixelFormatVUya) {
    std::memcpy(source.data(), working.data(), source.size());
  } else {
    PixelConvert(working.data(), 0, VX_SERVICE_FORMAT_WORKING, source.data(), 0,
                 MapHostPixelFormat(format), kWidth, kHeight, 4);
  }
  // Filling the buffer with zeros touches its memory before timing starts.
  std::vector<unsigned char> destination(source.size());

  const CurvePoints curve = setup == kDefaults ? IdentityCurve() : SCurve();
  // Every channel limiting with soft edges, plus edge thinning.
  QualifierBuilder qualifier;
  if (setup == kFullQualifier || setup == kFullQualifierSoften) {
    qualifier = LimitingQualifier().EdgeThinning(20.0f);
  }
  // Soften is added to the edge thinning set above, and must be set before the settings are built
  // from the qualifier.
  if (setup == kFullQualifierSoften) qualifier.Soften(10.0f, 14.142136f, 14.142136f);
  // RenderSettings refers to the curve's points by pointer, so curve has to outlive the loop.
  const RenderSettings settings = MakeRenderSettings(curve, kOutputModeComposite, qualifier);

  LumaCurveFilterRenderer renderer;
  const int32_t rowBytes = kWidth * int32_t(bytesPerPixel);
  double totalNs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    renderer.ProcessFrame(source.data(), rowBytes, format, destination.data(), rowBytes, format,
                          kWidth, kHeight, &settings);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
    totalNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  ReportPerPixel(state, totalNs, bytesPerPixel);
}

BENCHMARK_CAPTURE(BM_ProcessFrame, VUya_defaults, kPixelFormatVUya, kDefaults)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessFrame, VUya_curve_only, kPixelFormatVUya, kCurveOnly)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessFrame, VUya_full_qualifier, kPixelFormatVUya, kFullQualifier)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessFrame, VUya_full_qualifier_soften_10, kPixelFormatVUya,
                  kFullQualifierSoften)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessFrame, bgra_defaults, kPixelFormatbgra, kDefaults)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessFrame, bgra_curve_only, kPixelFormatbgra, kCurveOnly)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessFrame, bgra_full_qualifier, kPixelFormatbgra, kFullQualifier)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProcessFrame, bgra_full_qualifier_soften_10, kPixelFormatbgra,
                  kFullQualifierSoften)
    ->Unit(benchmark::kMillisecond);

void BM_FrameMemcpy(benchmark::State& state) {
  const size_t bytesPerPixel = size_t(state.range(0));
  const size_t bytes = size_t(kWidth) * kHeight * bytesPerPixel;
  std::vector<unsigned char> from(bytes, 1), to(bytes, 0);
  double totalNs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Nothing reads the copied bytes, so without the two barriers below the compiler could drop
    // this copy.
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    totalNs +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  }
  ReportPerPixel(state, totalNs, bytesPerPixel);
}
// The arguments arrive as state.range(0) and match the pixel sizes of the two formats above:
// 33,177,600 and 8,294,400 bytes per frame.
BENCHMARK(BM_FrameMemcpy)
    ->ArgName("bytes_per_pixel")
    ->Arg(16)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
