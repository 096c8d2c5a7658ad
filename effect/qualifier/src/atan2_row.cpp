// The arc tangent over arrays per SIMD target; the tail is worked as one padded vector.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "src/atan2_row.cpp"
#include "qualifier/atan2_row.h"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "qualifier/atan2_single.h"
#include "qualifier/hwy_lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {

#if QUALIFIER_HWY_LANES

// Whole vectors go through unaligned loads and stores, so the arrays need no alignment. With 8
// lanes and a count of 19, the loop covers 0 to 15 and the padded step the last 3.
LANE_KERNEL void Atan2Row(const float* y, const float* x, int32_t count, float* angle) {
  const hn::ScalableTag<float> d;
  const size_t lanes = hn::Lanes(d);
  // The count must not be negative, as the unsigned conversion would make it huge.
  const size_t total = static_cast<size_t>(count);
  size_t i = 0;
  for (; i + lanes <= total; i += lanes) {
    hn::StoreU(HwyLanes<decltype(d)>::Atan2(hn::LoadU(d, y + i), hn::LoadU(d, x + i)), d,
               angle + i);
  }
  if (i == total) return;
  // Sized for the widest vector, since the lane count is not a compile-time constant here.
  constexpr size_t kMaxLanes = HWY_MAX_BYTES / sizeof(float);
  alignas(HWY_MAX_BYTES) float paddedY[kMaxLanes] = {};
  alignas(HWY_MAX_BYTES) float paddedX[kMaxLanes] = {};
  const size_t left = total - i;
  for (size_t k = 0; k < left; ++k) {
    paddedY[k] = y[i + k];
    paddedX[k] = x[i + k];
  }
  // Both inputs are loaded before the store, so paddedY can take the result; copying only the
  // remaining lanes keeps writes within count.
  hn::Store(HwyLanes<decltype(d)>::Atan2(hn::Load(d, paddedY), hn::Load(d, paddedX)), d, paddedY);
  for (size_t k = 0; k < left; ++k) angle[i + k] = paddedY[k];
}

#endif

}  // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

void Atan2RowBaseline(const float* y, const float* x, int32_t count, float* angle) {
  for (int32_t i = 0; i < count; ++i) angle[i] = Atan2Single(y[i], x[i]);
}

Atan2RowFunction Atan2RowFor(SimdTarget target) {
#if defined(__x86_64__)
#if HWY_TARGETS & HWY_AVX3
  // Without an AVX3 build, this target matches neither test below and gets the baseline.
  if (target == SimdTarget::kAvx512) return &N_AVX3::Atan2Row;
#endif
  if (target == SimdTarget::kAvx2) return &N_AVX2::Atan2Row;
  if (target == SimdTarget::kSse4) return &N_SSE4::Atan2Row;
#endif
  // Keeps the parameter used where the tests above are compiled out.
  static_cast<void>(target);
  return &Atan2RowBaseline;
}

#endif
