// The curve-and-blend step per SIMD target. Curves the lanes can count are evaluated in the
// blend's loop for pixels in the frame itself; for pixels converted into a row buffer, and for
// curves the lanes cannot count (by EvaluateCurve), the curve's quotients (value / 255) are worked
// out a run at a time first. The tail of a run is worked as one padded pair of vectors.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "src/blend_row.cpp"
#include "render/blend_row.h"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "curve/curve_lanes.h"
#include "qualifier/hwy_lanes-inl.h"
#include "qualifier/paired_lanes.h"
#include "qualifier/pixel_samples-inl.h"
#include "qualifier/scalar_lanes.h"

#ifndef RENDER_BLEND_ROW_CONSTANTS_
#define RENDER_BLEND_ROW_CONSTANTS_
namespace blend_row_detail {

// Streaming stores take whole 64-byte lines, one vector each.
inline constexpr uintptr_t kStreamAlignment = 64;
// Pixels whose mask is below this skip the curve; a NaN mask is not below it.
inline constexpr float kMaskThreshold = 0.001f;
static_assert(std::bit_cast<uint32_t>(kMaskThreshold) == 0x3a83126fu);
inline constexpr float kCurveWhite = 255.0f;
// A row is curved and blended this many pixels at a time, the curve's quotients in a stack buffer.
inline constexpr int32_t kCurveRun = 256;

enum class WrittenMode { kComposite, kLuma, kMask };

}  // namespace blend_row_detail

// The curve value c (0..255) back on Y's scale.
template <typename L>
LANE_INLINE typename L::V CurveQuotient(typename L::V c) {
  return L::Div(c, L::Set(blend_row_detail::kCurveWhite));
}

// Y' of one lane: the curve's quotient q blended into Y by the mask, unless the mask is below the
// threshold.
template <typename L>
LANE_INLINE typename L::V BlendLanes(typename L::V y, typename L::V mask, typename L::V q) {
  namespace k = blend_row_detail;
  const typename L::V curved = L::Add(L::Mul(L::Sub(q, y), mask), y);
  return L::Select(L::Lt(mask, L::Set(k::kMaskThreshold)), y, curved);
}
#endif

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {

#if QUALIFIER_HWY_LANES

namespace k = blend_row_detail;

// Lumas of the pixels of two vectors of the run at pixels, in pixel order.
template <class P>
HWY_INLINE typename P::V LumasOfPair(const float* pixels) {
  using D = hn::ScalableTag<float>;
  const D d;
  const size_t lanes = hn::Lanes(d);
#if QUALIFIER_PIXEL_SAMPLES
  PixelVectors vectors[8];
#pragma GCC unroll 8
  for (size_t j = 0; j < 8; ++j) vectors[j] = hn::LoadU(d, pixels + lanes * j);
  return {SampleOfPixels<2>(vectors), SampleOfPixels<2>(vectors + 4)};
#else
  typename P::V v, u, y, a;
  hn::LoadInterleaved4(d, pixels, v.first, u.first, y.first, a.first);
  hn::LoadInterleaved4(d, pixels + 4 * lanes, v.second, u.second, y.second, a.second);
  return y;
#endif
}

// Whether the masks of a pair of vectors all leave their pixels' Y as it is.
template <class P>
HWY_INLINE bool PairKeepsY(const typename P::V& masks) {
  return P::AllTrue(P::Lt(masks, P::Set(k::kMaskThreshold)));
}

// The curve's quotient of each pixel's Y × 255, for count pixels, a pair of vectors at a time.
// A pair whose masks all keep Y is skipped and its quotients left unwritten; BlendRun, which pairs
// the pixels the same way, never reads them. The curve has a loop of its own because its chain of
// dependent roundings is long: with the blend in the same loop, fewer of the chains fit in the
// processor's window at once.
LANE_KERNEL void CurveRun(const CurveRowTable& curve, const float* in, const float* mask,
                          size_t count, float* quotients) {
  using D = hn::ScalableTag<float>;
  using P = PairedLanes<HwyLanes<D>>;
  using V = typename P::V;
  const D d;
  const size_t lanes = hn::Lanes(d);
  const CurveLaneSetup<P> setup = SetUpCurveLanes<P>(curve);
  auto step = [&](const float* pixels, const float* masks, float* result) HWY_ATTR {
    if (PairKeepsY<P>(V{hn::LoadU(d, masks), hn::LoadU(d, masks + lanes)})) return;
    const V q = CurveQuotient<P>(
        CurveLanes<P>(setup, P::Mul(LumasOfPair<P>(pixels), P::Set(k::kCurveWhite))));
    hn::StoreU(q.first, d, result);
    hn::StoreU(q.second, d, result + lanes);
  };
  const size_t pair = 2 * lanes;
  size_t x = 0;
  for (; x + pair <= count; x += pair) step(in + 4 * x, mask + x, quotients + x);
  if (x == count) return;
  constexpr size_t kMaxPair = 2 * HWY_MAX_BYTES / sizeof(float);
  alignas(HWY_MAX_BYTES) float pixels[4 * kMaxPair] = {};
  alignas(HWY_MAX_BYTES) float masks[kMaxPair] = {};
  alignas(HWY_MAX_BYTES) float values[kMaxPair] = {};
  std::copy(in + 4 * x, in + 4 * count, pixels);
  std::copy(mask + x, mask + count, masks);
  step(pixels, masks, values);
  std::copy(values, values + (count - x), quotients + x);
}

// count pixels, two vectors at a time. With kCurveInLoop the curve, which the lanes can then
// count, is evaluated here, and the curve's chain of dependent roundings of one vector hides the
// other's; otherwise quotients holds the curve's quotient of each pixel's Y wherever its pair's
// masks do not all keep Y. Mask view takes neither.
template <k::WrittenMode kMode, bool kCurveInLoop, bool kStream = false>
LANE_KERNEL void BlendRun(const CurveRowTable& curve, const float* in, const float* mask,
                          const float* quotients, size_t count, float* out) {
  using D = hn::ScalableTag<float>;
  using P = PairedLanes<HwyLanes<D>>;
  using V = typename P::V;
  const D d;
  const size_t lanes = hn::Lanes(d);
  const auto zero = hn::Zero(d);
  const auto one = hn::Set(d, 1.0f);
  constexpr bool kTakesQuotients = kMode != k::WrittenMode::kMask && !kCurveInLoop;
  // Left unset where the curve is not evaluated here: clearing its kilobyte costs a run's time.
  CurveLaneSetup<P> setup;
  if constexpr (kCurveInLoop) setup = SetUpCurveLanes<P>(curve);
  // The Y written for lumas y: the mask itself in mask view.
  auto written = [&](const V& y, const float* masks, const float* values) HWY_ATTR {
    const V m = {hn::LoadU(d, masks), hn::LoadU(d, masks + lanes)};
    if constexpr (kMode == k::WrittenMode::kMask) return m;
    if (PairKeepsY<P>(m)) return y;
    if constexpr (kCurveInLoop) {
      return BlendLanes<P>(
          y, m, CurveQuotient<P>(CurveLanes<P>(setup, P::Mul(y, P::Set(k::kCurveWhite)))));
    } else {
      return BlendLanes<P>(y, m, V{hn::LoadU(d, values), hn::LoadU(d, values + lanes)});
    }
  };
  auto step = [&](const float* pixels, const float* masks, const float* values, float* result) {
#if QUALIFIER_PIXEL_SAMPLES
    // A composite pixel keeps its V, U and A: only its Y is taken out and put back.
    if constexpr (kMode == k::WrittenMode::kComposite) {
      PixelVectors vectors[8];
#pragma GCC unroll 8
      for (size_t j = 0; j < 8; ++j) vectors[j] = hn::LoadU(d, pixels + lanes * j);
      const V blended =
          written(V{SampleOfPixels<2>(vectors), SampleOfPixels<2>(vectors + 4)}, masks, values);
      PutSampleOfPixels<2>(blended.first, vectors);
      PutSampleOfPixels<2>(blended.second, vectors + 4);
      if constexpr (kStream) {
#pragma GCC unroll 8
        for (size_t j = 0; j < 8; ++j) hn::Stream(vectors[j], d, result + lanes * j);
      } else {
#pragma GCC unroll 8
        for (size_t j = 0; j < 8; ++j) hn::StoreU(vectors[j], d, result + lanes * j);
      }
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
    step(in + 4 * x, mask + x, kTakesQuotients ? quotients + x : nullptr, out + 4 * x);
  }
  if (x == count) return;
  constexpr size_t kMaxPair = 2 * HWY_MAX_BYTES / sizeof(float);
  alignas(HWY_MAX_BYTES) float pixels[4 * kMaxPair] = {};
  alignas(HWY_MAX_BYTES) float masks[kMaxPair] = {};
  alignas(HWY_MAX_BYTES) float values[kMaxPair] = {};
  const size_t left = count - x;
  std::copy(in + 4 * x, in + 4 * count, pixels);
  std::copy(mask + x, mask + count, masks);
  // CurveRun writes the quotients of a tail whether or not its masks keep Y.
  if constexpr (kTakesQuotients) std::copy(quotients + x, quotients + count, values);
  step(pixels, masks, values, pixels);
  std::copy(pixels, pixels + 4 * left, out + 4 * x);
}

// kCurveAhead: the curve's quotients a run at a time before the blend even where the lanes could
// evaluate it in the blend's loop. That is faster for pixels in the first-level cache, and slower
// for pixels read from the frame itself, whose loads then no longer overlap the curve. kStream:
// composite runs that start on a 64-byte line are written with streaming stores, with AVX-512
// only (on the AVX2 machine streaming a frame was slower).
template <k::WrittenMode kMode, bool kCurveAhead, bool kStream = false>
void BlendRow(const LumaCurveFilterRenderer& renderer, const CurveRowTable& curve, const float* in,
              const float* mask, int32_t count, float* out) {
  if (kMode == k::WrittenMode::kMask || (curve.countable && !kCurveAhead)) {
    if constexpr (kStream) {
      if ((reinterpret_cast<uintptr_t>(out) & (k::kStreamAlignment - 1)) == 0) {
        BlendRun<kMode, true, true>(curve, in, mask, nullptr, static_cast<size_t>(count), out);
        return;
      }
    }
    BlendRun<kMode, kMode != k::WrittenMode::kMask>(curve, in, mask, nullptr,
                                                    static_cast<size_t>(count), out);
    return;
  }
  alignas(HWY_MAX_BYTES) float quotients[k::kCurveRun];
  for (int32_t start = 0; start < count; start += k::kCurveRun) {
    const int32_t run = std::min(k::kCurveRun, count - start);
    const float* pixels = in + 4 * static_cast<ptrdiff_t>(start);
    if (curve.countable) {
      CurveRun(curve, pixels, mask + start, static_cast<size_t>(run), quotients);
    } else {
      // Pixels the mask leaves out skip the evaluation; their quotient is never selected.
      using S = ScalarLanes<float>;
      for (int32_t i = 0; i < run; ++i) {
        quotients[i] = mask[start + i] < k::kMaskThreshold
                           ? 0.0f
                           : CurveQuotient<S>(renderer.EvaluateCurve(
                                 curve.curveX, curve.curveY, curve.secondDerivatives,
                                 curve.usedPointCount, pixels[4 * i + 2] * k::kCurveWhite));
      }
    }
    BlendRun<kMode, false>(curve, pixels, mask + start, quotients, static_cast<size_t>(run),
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

void StreamedCopy(unsigned char* destination, const unsigned char* source, size_t bytes) {
  const hn::ScalableTag<uint8_t> d;
  const size_t lanes = hn::Lanes(d);
  const size_t misalignment = reinterpret_cast<uintptr_t>(destination) & (lanes - 1);
  const size_t head = misalignment == 0 ? 0 : std::min(bytes, lanes - misalignment);
  std::memcpy(destination, source, head);
  size_t i = head;
  for (; i + lanes <= bytes; i += lanes) hn::Stream(hn::LoadU(d, source + i), d, destination + i);
  std::memcpy(destination + i, source + i, bytes - i);
}

BlendRowFunctions BlendRows() {
  return {
    &BlendRow<k::WrittenMode::kComposite, false>, &BlendRow<k::WrittenMode::kLuma, false>,
        &BlendRow<k::WrittenMode::kMask, false>, &BlendRow<k::WrittenMode::kComposite, true>,
        &BlendRow<k::WrittenMode::kLuma, true>,
#if QUALIFIER_PIXEL_SAMPLES && HWY_TARGET == HWY_AVX3
        &BlendRow<k::WrittenMode::kComposite, false, true>,
#else
        &BlendRow<k::WrittenMode::kComposite, false>,
#endif
        &CompositeUntouched, &StreamedCopy
  };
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
        blended = BlendLanes<L>(y, m, CurveQuotient<L>(c));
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

void CopyBaseline(unsigned char* destination, const unsigned char* source, size_t bytes) {
  std::memcpy(destination, source, bytes);
}

}  // namespace

BlendRowFunctions BlendRowsBaseline() {
  return {&BlendRowBaseline<k::WrittenMode::kComposite>,
          &BlendRowBaseline<k::WrittenMode::kLuma>,
          &BlendRowBaseline<k::WrittenMode::kMask>,
          &BlendRowBaseline<k::WrittenMode::kComposite>,
          &BlendRowBaseline<k::WrittenMode::kLuma>,
          &BlendRowBaseline<k::WrittenMode::kComposite>,
          &CompositeUntouchedBaseline,
          &CopyBaseline};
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
