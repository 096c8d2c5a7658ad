// Per-pixel cost of the numeric core on a 1920 x 1080 frame: the luma curve, the mask kernels and
// the soften filter, per pixel and a row at a time. Each benchmark reports the time per pixel.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "curve/curve_row.h"
#include "curve/curve_row_table.h"
#include "qualifier/prepared_qualifier.h"
#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_row_kernel.h"
#include "qualifier/qualifier_settings.h"
#include "qualifier/soften_mask.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "settings_builder.h"
#include "simd/simd_target.h"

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

// Sixteen points zigzagging 6 levels either side of the identity, with their spline prepared.
struct ZigzagCurve {
  CurvePoints points;
  std::array<float, 16> secondDerivatives{};
  size_t used = 0;
  explicit ZigzagCurve(const LumaCurveFilterRenderer& renderer) {
    for (size_t i = 0; i < 16; ++i) {
      points.x[i] = static_cast<float>(i) * 17.0f;
      points.y[i] = points.x[i] + (i % 2 == 0 ? 6.0f : -6.0f);
    }
    points.y[0] = 0.0f;
    points.y[15] = 255.0f;
    const RenderSettings settings =
        MakeRenderSettings(points, kOutputModeComposite, QualifierBuilder());
    int32_t count = 0;
    renderer.CountCurvePoints(&settings, &count);
    used = static_cast<size_t>(count);
    renderer.PrepareCurveSpline(points.x, points.y, used, secondDerivatives.data());
  }
};

void BM_EvaluateCurve16Points(benchmark::State& state) {
  const LumaCurveFilterRenderer renderer;
  const ZigzagCurve curve(renderer);
  const TestFrame frame;
  std::vector<float> out(kPixels);
  for (auto _ : state) {
    for (size_t i = 0; i < kPixels; ++i) {
      out[i] =
          renderer.EvaluateCurve(curve.points.x, curve.points.y, curve.secondDerivatives.data(),
                                 curve.used, frame.y[i] * 255.0f);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state);
}
BENCHMARK(BM_EvaluateCurve16Points)->Unit(benchmark::kMillisecond);

// The same curve a row of 1920 values at a time on this processor's SIMD target, as the frame
// pipeline evaluates it (the values stay in the first-level cache).
void BM_CurveRow16Points(benchmark::State& state) {
  const LumaCurveFilterRenderer renderer;
  const ZigzagCurve curve(renderer);
  const CurveRowTable table = PrepareCurveRowTable(curve.points.x, curve.points.y,
                                                   curve.secondDerivatives.data(), curve.used);
  const CurveRowFunction row = CurveRowFor(DetectSimdTarget());
  const TestFrame frame;
  std::vector<float> values(kWidth);
  for (int32_t i = 0; i < kWidth; ++i) values[i] = frame.y[i] * 255.0f;
  std::vector<float> out(kWidth);
  for (auto _ : state) {
    for (int32_t r = 0; r < kHeight; ++r) row(renderer, table, values.data(), kWidth, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state);
}
BENCHMARK(BM_CurveRow16Points)->Unit(benchmark::kMillisecond);

// The settings' row kernel over one row of kWidth working-format pixels, kHeight times.
void TimeQualifierRows(benchmark::State& state, const QualifierSettings& settings,
                       const std::vector<float>& pixels) {
  const QualifierRowKernel kernel = SelectQualifierRowKernel(&settings);
  const PreparedQualifier prepared = PrepareQualifier(settings);
  std::vector<float> mask(kWidth);
  for (auto _ : state) {
    for (int32_t r = 0; r < kHeight; ++r) kernel(pixels.data(), kWidth, &prepared, mask.data());
    benchmark::DoNotOptimize(mask.data());
    benchmark::ClobberMemory();
  }
  ReportPerPixel(state);
}

// The row kernel of the limiting qualifier over one row of 1920 working-format pixels, again and
// again: the mask arithmetic alone, without the frame's memory traffic.
void BM_QualifierRowAllChannels(benchmark::State& state) {
  const QualifierSettings settings = LimitingQualifier();
  const TestFrame frame;
  std::vector<float> pixels(4 * static_cast<size_t>(kWidth));
  for (int32_t i = 0; i < kWidth; ++i) {
    const size_t at = static_cast<size_t>(kWidth) * 37 + static_cast<size_t>(i);
    pixels[4 * i] = frame.v[at];
    pixels[4 * i + 1] = frame.u[at];
    pixels[4 * i + 2] = frame.y[at];
    pixels[4 * i + 3] = 1.0f;
  }
  TimeQualifierRows(state, settings, pixels);
}
BENCHMARK(BM_QualifierRowAllChannels)->Unit(benchmark::kMillisecond);

// The same kernel over one row of bench_render's picture (hue across; saturation and luma fixed
// along a row), 1080 times: row 5 is left out by luma and saturation, 40 by luma (its saturation
// on the ramp), 545 by saturation alone; 300 has its saturation on the ramp, 500 both inside their
// plateaus, where the hue is decided by its arcs.
void BM_QualifierRowOfThePicture(benchmark::State& state) {
  const QualifierSettings settings = LimitingQualifier();
  const auto row = static_cast<int32_t>(state.range(0));
  std::vector<float> pixels(4 * static_cast<size_t>(kWidth));
  for (int32_t x = 0; x < kWidth; ++x) {
    const float angle = 6.2831853f * static_cast<float>(x) / static_cast<float>(kWidth);
    const float saturation = 0.5f * static_cast<float>(row % 270) / 270.0f;
    float* pixel = &pixels[4 * static_cast<size_t>(x)];
    pixel[0] = saturation * std::sin(angle);
    pixel[1] = saturation * std::cos(angle);
    pixel[2] = static_cast<float>(row) / static_cast<float>(kHeight - 1);
    pixel[3] = 1.0f;
  }
  TimeQualifierRows(state, settings, pixels);
}
BENCHMARK(BM_QualifierRowOfThePicture)
    ->Arg(5)
    ->Arg(40)
    ->Arg(545)
    ->Arg(300)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);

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
