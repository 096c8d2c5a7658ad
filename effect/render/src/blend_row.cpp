// The curve-and-blend step per SIMD target. Curves the lanes can count are evaluated in the same
// pass; the others are evaluated by EvaluateCurve into a short run first. The tail of a run is
// worked as one padded pair of vectors.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "src/blend_row.cpp"
#include "render/blend_row.h"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "curve/curve_lanes.h"
#include "pixel_samples-inl.h"
#include "qualifier/hwy_lanes-inl.h"
#include "qualifier/paired_lanes.h"
#include "qualifier/scalar_lanes.h"

#ifndef RENDER_BLEND_ROW_CONSTANTS_
#define RENDER_BLEND_ROW_CONSTANTS_
namespace blend_row_detail {

// Pixels whose mask is below this skip the curve; a NaN mask is not below it.
inline constexpr float kMaskThreshold = 0.001f;
static_assert(std::bit_cast<uint32_t>(kMaskThreshold) == 0x3a83126fu);
inline constexpr float kCurveWhite = 255.0f;
// Curves the lanes cannot count are evaluated this many values at a time into a stack buffer.
inline constexpr int32_t kCurveRun = 256;

enum class WrittenMode { kComposite, kLuma, kMask };

}  // namespace blend_row_detail

// Y' of one lane: the curve value c (0..255) blended into Y by the mask, unless the mask is below
// the threshold.
template <typename L>
LANE_INLINE typename L::V BlendLanes(typename L::V y, typename L::V mask, typename L::V c) {
  namespace k = blend_row_detail;
  const typename L::V curved =
      L::Add(L::Mul(L::Sub(L::Div(c, L::Set(k::kCurveWhite)), y), mask), y);
  return L::Select(L::Lt(mask, L::Set(k::kMaskThreshold)), y, curved);
}
#endif

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {

#if QUALIFIER_HWY_LANES

namespace k = blend_row_detail;

// count pixels; curveValues, when given, holds the curve of each pixel's Y × 255.
// Two vectors at a time, so that the curve's chain of dependent roundings of one hides the
// other's.
template <k::WrittenMode kMode>
LANE_KERNEL void BlendRun(const CurveRowTable& curve, const float* in, const float* mask,
                          const float* curveValues, size_t count, float* out) {
  using D = hn::ScalableTag<float>;
  using P = PairedLanes<HwyLanes<D>>;
  using V = typename P::V;
  const D d;
  const size_t lanes = hn::Lanes(d);
  const auto zero = hn::Zero(d);
  const auto one = hn::Set(d, 1.0f);
  const CurveLaneSetup<P> setup = SetUpCurveLanes<P>(curve);
  // The Y written for lumas y: the mask itself in mask view.
  auto written = [&](const V& y, const float* masks, const float* values) HWY_ATTR {
    const V m = {hn::LoadU(d, masks), hn::LoadU(d, masks + lanes)};
    if constexpr (kMode == k::WrittenMode::kMask) return m;
    // Where the mask leaves every lane out, the curve's values would not be selected.
    if (P::AllTrue(P::Lt(m, P::Set(k::kMaskThreshold)))) return y;
    const V c = values != nullptr ? V{hn::LoadU(d, values), hn::LoadU(d, values + lanes)}
                                  : CurveLanes<P>(setup, P::Mul(y, P::Set(k::kCurveWhite)));
    return BlendLanes<P>(y, m, c);
  };
  auto step = [&](const float* pixels, const float* masks, const float* values, float* result) {
#if RENDER_PIXEL_SAMPLES
    // A composite pixel keeps its V, U and A: only its Y is taken out and put back.
    if constexpr (kMode == k::WrittenMode::kComposite) {
      PixelVectors vectors[8];
#pragma GCC unroll 8
      for (size_t j = 0; j < 8; ++j) vectors[j] = hn::LoadU(d, pixels + lanes * j);
      const V blended =
          written(V{SampleOfPixels<2>(vectors), SampleOfPixels<2>(vectors + 4)}, masks, values);
      PutSampleOfPixels<2>(blended.first, vectors);
      PutSampleOfPixels<2>(blended.second, vectors + 4);
#pragma GCC unroll 8
      for (size_t j = 0; j < 8; ++j) hn::StoreU(vectors[j], d, result + lanes * j);
      return;
    }
#endif
    V v, u, y, a;
    hn::LoadInterleaved4(d, pixels, v.first, u.first, y.first, a.first);
    hn::LoadInterleaved4(d, pixels + 4 * lanes, v.second, u.second, y.second, a.second);
    const V blended = written(y, masks, values);
    if constexpr (kMode == k::WrittenMode::kComposite) {
      hn::StoreInterleaved4(v.first, u.first, blended.first, a.first, d, result);
      hn::StoreInterleaved4(v.second, u.second, blended.second, a.second, d, result + 4 * lanes);
    } else {
      hn::StoreInterleaved4(zero, zero, blended.first, one, d, result);
      hn::StoreInterleaved4(zero, zero, blended.second, one, d, result + 4 * lanes);
    }
  };
  const size_t pair = 2 * lanes;
  size_t x = 0;
  for (; x + pair <= count; x += pair) {
    step(in + 4 * x, mask + x, curveValues != nullptr ? curveValues + x : nullptr, out + 4 * x);
  }
  if (x == count) return;
  constexpr size_t kMaxPair = 2 * HWY_MAX_BYTES / sizeof(float);
  alignas(HWY_MAX_BYTES) float pixels[4 * kMaxPair] = {};
  alignas(HWY_MAX_BYTES) float masks[kMaxPair] = {};
  alignas(HWY_MAX_BYTES) float values[kMaxPair] = {};
  const size_t left = count - x;
  std::copy(in + 4 * x, in + 4 * count, pixels);
  std::copy(mask + x, mask + count, masks);
  if (curveValues != nullptr) std::copy(curveValues + x, curveValues + count, values);
  step(pixels, masks, curveValues != nullptr ? values : nullptr, pixels);
  std::copy(pixels, pixels + 4 * left, out + 4 * x);
}

template <k::WrittenMode kMode>
void BlendRow(const LumaCurveFilterRenderer& renderer, const CurveRowTable& curve, const float* in,
              const float* mask, int32_t count, float* out) {
  if (kMode == k::WrittenMode::kMask || curve.countable) {
    BlendRun<kMode>(curve, in, mask, nullptr, static_cast<size_t>(count), out);
    return;
  }
  alignas(HWY_MAX_BYTES) float values[k::kCurveRun];
  for (int32_t start = 0; start < count; start += k::kCurveRun) {
    const int32_t run = std::min(k::kCurveRun, count - start);
    const float* pixels = in + 4 * static_cast<ptrdiff_t>(start);
    // Pixels the mask leaves out skip the evaluation; their value is never selected.
    for (int32_t i = 0; i < run; ++i) {
      values[i] =
          mask[start + i] < k::kMaskThreshold
              ? 0.0f
              : renderer.EvaluateCurve(curve.curveX, curve.curveY, curve.secondDerivatives,
                                       curve.usedPointCount, pixels[4 * i + 2] * k::kCurveWhite);
    }
    BlendRun<kMode>(curve, pixels, mask + start, values, static_cast<size_t>(run),
                    out + 4 * static_cast<ptrdiff_t>(start));
  }
}

bool CompositeUntouched(const float* mask, int32_t count) {
  using D = hn::ScalableTag<float>;
  const D d;
  const size_t lanes = hn::Lanes(d);
  const size_t total = static_cast<size_t>(count);
  const auto threshold = hn::Set(d, k::kMaskThreshold);
  size_t i = 0;
  for (; i + lanes <= total; i += lanes) {
    if (!hn::AllTrue(d, hn::Lt(hn::LoadU(d, mask + i), threshold))) return false;
  }
  for (; i < total; ++i) {
    if (!(mask[i] < k::kMaskThreshold)) return false;
  }
  return true;
}

BlendRowFunctions BlendRows() {
  return {&BlendRow<k::WrittenMode::kComposite>, &BlendRow<k::WrittenMode::kLuma>,
          &BlendRow<k::WrittenMode::kMask>, &CompositeUntouched};
}

#endif

}  // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

namespace {

namespace k = blend_row_detail;

template <k::WrittenMode kMode>
void BlendRowBaseline(const LumaCurveFilterRenderer& renderer, const CurveRowTable& curve,
                      const float* in, const float* mask, int32_t count, float* out) {
  using L = ScalarLanes<float>;
  const CurveLaneSetup<L> setup = SetUpCurveLanes<L>(curve);
  for (int32_t x = 0; x < count; ++x) {
    const float* pixel = in + 4 * static_cast<ptrdiff_t>(x);
    float* result = out + 4 * static_cast<ptrdiff_t>(x);
    const float v = pixel[0];
    const float u = pixel[1];
    const float y = pixel[2];
    const float a = pixel[3];
    const float m = mask[x];
    if constexpr (kMode == k::WrittenMode::kMask) {
      result[0] = 0.0f;
      result[1] = 0.0f;
      result[2] = m;
      result[3] = 1.0f;
    } else {
      float blended = y;
      if (!(m < k::kMaskThreshold)) {
        const float value = y * k::kCurveWhite;
        const float c = curve.countable ? CurveLanes<L>(setup, value)
                                        : renderer.EvaluateCurve(curve.curveX, curve.curveY,
                                                                 curve.secondDerivatives,
                                                                 curve.usedPointCount, value);
        blended = BlendLanes<L>(y, m, c);
      }
      result[0] = kMode == k::WrittenMode::kLuma ? 0.0f : v;
      result[1] = kMode == k::WrittenMode::kLuma ? 0.0f : u;
      result[2] = blended;
      result[3] = kMode == k::WrittenMode::kLuma ? 1.0f : a;
    }
  }
}

bool CompositeUntouchedBaseline(const float* mask, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (!(mask[i] < k::kMaskThreshold)) return false;
  }
  return true;
}

}  // namespace

BlendRowFunctions BlendRowsBaseline() {
  return {&BlendRowBaseline<k::WrittenMode::kComposite>, &BlendRowBaseline<k::WrittenMode::kLuma>,
          &BlendRowBaseline<k::WrittenMode::kMask>, &CompositeUntouchedBaseline};
}

BlendRowFunctions BlendRowsFor(SimdTarget target) {
#if defined(__x86_64__)
#if HWY_TARGETS & HWY_AVX3
  if (target == SimdTarget::kAvx512) return N_AVX3::BlendRows();
#endif
  if (target == SimdTarget::kAvx2) return N_AVX2::BlendRows();
  if (target == SimdTarget::kSse4) return N_SSE4::BlendRows();
#endif
  static_cast<void>(target);
  return BlendRowsBaseline();
}

#endif
