// The 64 row kernels for the baseline and for each SIMD target, generated from the same mask
// template as the per-pixel kernels. A row's tail is worked as one padded pair of vectors, so the
// last pixels of a row pass through the very same instructions as the others.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "src/qualifier_row_kernels.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "qualifier/hwy_lanes-inl.h"
#include "qualifier/paired_lanes.h"
#include "qualifier/pixel_samples-inl.h"
#include "qualifier/prepared_qualifier.h"
#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_mask_lanes.h"
#include "qualifier/qualifier_row_kernel.h"

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {

#if QUALIFIER_HWY_LANES

template <int kIndex>
LANE_KERNEL void QualifierRowVariant(const float* __restrict__ pixels, int32_t count,
                                     const PreparedQualifier* __restrict__ prepared,
                                     float* __restrict__ mask) {
  const hn::ScalableTag<float> d;
  using L = HwyLanes<hn::ScalableTag<float>>;
  const size_t lanes = hn::Lanes(d);
  const size_t total = static_cast<size_t>(count);
  // The masks never overlap the pixels or the settings. Told so, the compiler broadcasts the
  // settings from where they are, where a local copy cost every call (256 pixels) its stores.
  const PreparedQualifier& settings = *prepared;
  // Two vectors at a time: the arc tangent's and the ramps' long chains of dependent roundings
  // would otherwise leave the processor waiting on each other within one vector.
  using P = PairedLanes<L>;
  auto step = [&](const float* in, float* out) {
    typename P::V v, u, y;
#if QUALIFIER_PIXEL_VUY
    PixelVectors vectors[8];
#pragma GCC unroll 8
    for (size_t j = 0; j < 8; ++j) vectors[j] = hn::LoadU(d, in + lanes * j);
    VuyOfPixels(vectors, v.first, u.first, y.first);
    VuyOfPixels(vectors + 4, v.second, u.second, y.second);
#else
    typename P::V a;
    hn::LoadInterleaved4(d, in, v.first, u.first, y.first, a.first);
    hn::LoadInterleaved4(d, in + 4 * lanes, v.second, u.second, y.second, a.second);
#endif
    const typename P::V m = QualifierMaskLanes<P, kIndex>(settings, y, u, v);
    hn::StoreU(m.first, d, out);
    hn::StoreU(m.second, d, out + lanes);
  };
  const size_t pair = 2 * lanes;
  size_t x = 0;
  for (; x + pair <= total; x += pair) step(pixels + 4 * x, mask + x);
  if (x == total) return;
  constexpr size_t kMaxPair = 2 * HWY_MAX_BYTES / sizeof(float);
  alignas(HWY_MAX_BYTES) float padded[4 * kMaxPair] = {};
  alignas(HWY_MAX_BYTES) float tail[kMaxPair];
  const size_t left = total - x;
  for (size_t i = 0; i < 4 * left; ++i) padded[i] = pixels[4 * x + i];
  step(padded, tail);
  for (size_t i = 0; i < left; ++i) mask[x + i] = tail[i];
}

template <size_t... kIndices>
constexpr QualifierRowKernelArray MakeRowTable(std::index_sequence<kIndices...>) {
  return {&QualifierRowVariant<static_cast<int>(kIndices)>...};
}

extern const QualifierRowKernelArray QualifierRowKernelTable =
    MakeRowTable(std::make_index_sequence<64>{});

#endif

}  // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace {

// The baseline keeps the scalar reciprocal estimate and works one lane at a time.
template <int kIndex>
void QualifierRowVariantBaseline(const float* pixels, int32_t count,
                                 const PreparedQualifier* prepared, float* mask) {
  for (int32_t x = 0; x < count; ++x) {
    const float* pixel = pixels + 4 * static_cast<ptrdiff_t>(x);
    mask[x] =
        QualifierMaskLanes<ScalarLanes<float>, kIndex>(*prepared, pixel[2], pixel[1], pixel[0]);
  }
}

template <size_t... kIndices>
constexpr QualifierRowKernelArray MakeBaselineTable(std::index_sequence<kIndices...>) {
  return {&QualifierRowVariantBaseline<static_cast<int>(kIndices)>...};
}

}  // namespace

constinit const QualifierRowKernelArray QualifierRowKernelTableBaseline =
    MakeBaselineTable(std::make_index_sequence<64>{});

const QualifierRowKernelArray& QualifierRowKernelsFor(SimdTarget target) {
#if defined(__x86_64__)
#if HWY_TARGETS & HWY_AVX3
  if (target == SimdTarget::kAvx512) return N_AVX3::QualifierRowKernelTable;
#endif
  if (target == SimdTarget::kAvx2) return N_AVX2::QualifierRowKernelTable;
  if (target == SimdTarget::kSse4) return N_SSE4::QualifierRowKernelTable;
#endif
  static_cast<void>(target);
  return QualifierRowKernelTableBaseline;
}

QualifierRowKernel SelectQualifierRowKernel(const QualifierSettings* settings) {
  const int index = SelectQualifierKernelIndex(settings);
  return QualifierRowKernelsFor(DetectSimdTarget())[static_cast<size_t>(index)];
}

#endif
