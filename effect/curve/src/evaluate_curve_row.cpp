// The curve over a row of values per SIMD target; the tail is worked as one padded vector.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so the code outside HWY_ONCE
// is compiled once per target, in that target's namespace.
#define HWY_TARGET_INCLUDE "src/evaluate_curve_row.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "curve/curve_lanes.h"
#include "curve/curve_row.h"
#include "qualifier/hwy_lanes-inl.h"
#include "qualifier/scalar_lanes.h"
#include "renderer/luma_curve_filter_renderer.h"

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {

#if QUALIFIER_HWY_LANES

LANE_KERNEL void EvaluateCurveRow(const LumaCurveFilterRenderer& renderer,
                                  const CurveRowTable& table, const float* values, int32_t count,
                                  float* results) {
  // The lane setup for such a curve holds only zeros, so it must not get that far; the baseline
  // takes it value by value through EvaluateCurve.
  if (!table.countable) {
    EvaluateCurveRowBaseline(renderer, table, values, count, results);
    return;
  }
  const hn::ScalableTag<float> d;
  using L = HwyLanes<hn::ScalableTag<float>>;
  const CurveLaneSetup<L> setup = SetUpCurveLanes<L>(table);
  const size_t lanes = hn::Lanes(d);
  const size_t total = static_cast<size_t>(count);
  size_t i = 0;
  // Runs while a whole vector still fits: with 8 lanes and 19 values it covers 0 to 15 and leaves
  // 3 for the tail.
  for (; i + lanes <= total; i += lanes) {
    hn::StoreU(CurveLanes<L>(setup, hn::LoadU(d, values + i)), d, results + i);
  }
  if (i == total) return;
  constexpr size_t kMaxLanes = HWY_MAX_BYTES / sizeof(float);
  // Working on a copy keeps the load and the store from running past the ends of values and
  // results; the zeros after the tail are evaluated too, but not copied back.
  alignas(HWY_MAX_BYTES) float padded[kMaxLanes] = {};
  const size_t left = total - i;
  for (size_t k = 0; k < left; ++k) padded[k] = values[i + k];
  hn::Store(CurveLanes<L>(setup, hn::Load(d, padded)), d, padded);
  for (size_t k = 0; k < left; ++k) results[i + k] = padded[k];
}

#endif

}  // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

void EvaluateCurveRowBaseline(const LumaCurveFilterRenderer& renderer, const CurveRowTable& table,
                              const float* values, int32_t count, float* results) {
  if (table.countable) {
    // The same lane template on single floats, so baseline and vectors share one set of
    // arithmetic.
    const CurveLaneSetup<ScalarLanes<float>> setup = SetUpCurveLanes<ScalarLanes<float>>(table);
    for (int32_t i = 0; i < count; ++i) {
      results[i] = CurveLanes<ScalarLanes<float>>(setup, values[i]);
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    results[i] = renderer.EvaluateCurve(table.curveX, table.curveY, table.secondDerivatives,
                                        table.usedPointCount, values[i]);
  }
}

CurveRowFunction CurveRowFor(SimdTarget target) {
#if defined(__x86_64__)
#if HWY_TARGETS & HWY_AVX3
  // The header declares this function on every x86-64 build, but it is defined only when the
  // target is compiled; the guard avoids an unresolved symbol.
  if (target == SimdTarget::kAvx512) return &N_AVX3::EvaluateCurveRow;
#endif
  if (target == SimdTarget::kAvx2) return &N_AVX2::EvaluateCurveRow;
  if (target == SimdTarget::kSse4) return &N_SSE4::EvaluateCurveRow;
#endif
  static_cast<void>(target);
  return &EvaluateCurveRowBaseline;
}

#endif
