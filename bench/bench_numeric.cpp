// Per-pixel cost of the numeric core on a 1920 x 1080 frame: the luma curve, the mask kernels and
// the soften filter. Each benchmark reports the time per pixel.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_settings.h"
#include "qualifier/soften_mask.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "settings_builder.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

void ReportPerPixel(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels));
  // Seconds per pixel, printed with its prefix (for example "16.2n" for nanoseconds).
  state.counters["per_pixel"] = benchmark::Counter(
      static_cast<double>(kPixels),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A frame of Y, U and V planes sweeping luma and the chroma circle.
struct TestFrame {
  std::vector<float> y, u, v;
  TestFrame() : y(kPixels), u(kPixels), v(kPixels) {
    for (size_t i = 0; i < kPixels; ++i) {
      const size_t column = i % kWidth;
      const size_t row = i / kWidth;
      y[i] = static_cast<float>(column) / kWidth * 1.1f - 0.05f;
      u[i] = static_cast<float>(row % 97) / 97.0f - 0.5f;
      v[i] = static_cast<float>((row + column) % 89) / 89.0f - 0.5f;
    }
  }
};

void BM_EvaluateCurve16Points(benchmark::State& state) {
  const LumaCurveFilterRenderer renderer;
  // Sixteen points zigzagging 6 levels either side of the identity.
  CurvePoints curve;
  for (size_t i = 0; i < 16; ++i) {
    curve.x[i] = static_cast<float>(i) * 17.0f;
    curve.y[i] = curve.x[i] + (i % 2 == 0 ? 6.0f : -6.0f);
  }
  curve.y[0] = 0.0f;
  curve.y[15] = 255.0f;
  const RenderSettings settings =
      MakeRenderSettings(curve, kOutputModeComposite, QualifierBuilder());
  int32_t used = 0;
  renderer.CountCurvePoints(&settings, &used);
  std::array<float, 16> secondDerivatives{};
  renderer.PrepareCurveSpline(curve.x, curve.y, static_cast<size_t>(used),
                              secondDerivatives.data());
  const TestFrame frame;
  std::vector<float> out(kPixels);
  for (auto _ : state) {
    for (size_t i = 0; i < kPixels; ++i) {
      out[i] = renderer.EvaluateCurve(curve.x, curve.y, secondDerivatives.data(),
                                      static_cast<size_t>(used), frame.y[i] * 255.0f);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state);
}
BENCHMARK(BM_EvaluateCurve16Points)->Unit(benchmark::kMillisecond);

// One kernel per pixel, the way the frame pipeline calls it: copies of Y, U and V.
void RunKernel(benchmark::State& state, const QualifierSettings& settings) {
  const QualifierKernel kernel = SelectQualifierKernel(&settings);
  const TestFrame frame;
  std::vector<float> mask(kPixels);
  for (auto _ : state) {
    for (size_t i = 0; i < kPixels; ++i) {
      const float y = frame.y[i];
      const float u = frame.u[i];
      const float v = frame.v[i];
      mask[i] = kernel(&y, &u, &v, &settings);
    }
    benchmark::DoNotOptimize(mask.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state);
}

void BM_KernelAllChannels(benchmark::State& state) { RunKernel(state, LimitingQualifier()); }
BENCHMARK(BM_KernelAllChannels)->Unit(benchmark::kMillisecond);

void BM_KernelHueOnly(benchmark::State& state) {
  // The limiting hue range alone: saturation and luma full again.
  RunKernel(
      state,
      LimitingQualifier().Saturation({0.0f, 0.0f, 1.0f, 0.0f}).Luma({0.0f, 0.0f, 1.0f, 0.0f}));
}
BENCHMARK(BM_KernelHueOnly)->Unit(benchmark::kMillisecond);

void BM_KernelEdgeThinning(benchmark::State& state) {
  RunKernel(state, LimitingQualifier().EdgeThinning(40.0f));
}
BENCHMARK(BM_KernelEdgeThinning)->Unit(benchmark::kMillisecond);

// The frame pipeline's two calls: rows into the second plane, columns back into the mask.
void BM_SoftenMaskBothDirections(benchmark::State& state) {
  const TestFrame frame;
  std::vector<float> mask(frame.y);
  std::vector<float> second(kPixels);
  const int32_t stride = kWidth * static_cast<int32_t>(sizeof(float));
  for (auto _ : state) {
    SoftenMask(mask.data(), stride, second.data(), stride, kWidth, kHeight, 14.1, kSoftenRows);
    SoftenMask(second.data(), stride, mask.data(), stride, kWidth, kHeight, 14.1, kSoftenColumns);
    benchmark::DoNotOptimize(mask.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state);
}
BENCHMARK(BM_SoftenMaskBothDirections)->Unit(benchmark::kMillisecond);

}  // namespace
