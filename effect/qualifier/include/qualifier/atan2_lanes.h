// The two-argument arc tangent of the hue, written once over the lane type and worked in float
// lanes throughout, so every lane width, every row tail and the per-pixel kernels give the same
// bits, within 2 units in the last place of the correctly rounded result.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <utility>

#include "qualifier/lane_inline.h"

namespace atan2_detail {

// The ratio folds into three intervals: |y| / |x| below a bound just above tan(1/2) is taken as
// it stands, above 2 as its reciprocal, and between them as (|y| - |x|) / (|y| + |x|), whose
// numerator is exact there (the two magnitudes lie within a factor 2 of each other). Each reduced
// argument stays within |z| < 0.5465, and an angle worked around pi/4 stays above 1/2 even when
// the bound's product rounds, so the rounding of its argument never weighs on an angle of a finer
// binade.
inline constexpr float kShallowBound = 0.5465f;
// Above this the sum of two magnitudes of the middle interval could overflow; a quarter of each
// is taken instead, which is exact there.
inline constexpr float kLargeMagnitude = 0x1p124f;

// The offsets of the quadrant fix-up, each as the float nearest it and the float nearest the
// remainder, so the sum adds the remainder before the rounding to the nearest float.
inline constexpr float kQuarterPiHigh = 7.853981853e-01f;
inline constexpr float kQuarterPiLow = -2.185569414e-08f;
inline constexpr float kHalfPiHigh = 1.570796371e+00f;
inline constexpr float kHalfPiLow = -4.371138829e-08f;
inline constexpr float kThreeQuarterPiHigh = 2.356194496e+00f;
inline constexpr float kThreeQuarterPiLow = -5.962440319e-09f;
inline constexpr float kPiHigh = 3.141592741e+00f;
inline constexpr float kPiLow = -8.742277657e-08f;

// atan(z) = z + z w P(w), w = z^2, P a minimax fit of (atan(z) - z) / z^3 over
// 0 <= w <= 0.3 weighted by the relative error of atan(z), highest power first. With the
// coefficients rounded to float the fit is within 1.4e-9 of atan(z), a fiftieth of its last bit.
inline constexpr std::array<float, 6> kSeries = {3.419441730e-02f, -7.648678124e-02f,
                                                 1.084911898e-01f, -1.426074356e-01f,
                                                 1.999888569e-01f, -3.333331645e-01f};

// P(w) by Horner's rule, unrolled at compile time so every coefficient is a constant.
template <typename L, size_t... kTerms>
LANE_INLINE typename L::V SeriesLanes(typename L::V w, std::index_sequence<kTerms...>) {
  typename L::V p = L::Set(kSeries[0]);
  ((p = L::Add(L::Mul(p, w), L::Set(kSeries[kTerms + 1]))), ...);
  return p;
}

}  // namespace atan2_detail

// atan2(y, x) in float lanes L: NaN in either gives NaN, ±0 and ±inf follow the usual quadrant
// rules (atan2(±0, -0) = ±pi, atan2(±inf, ±inf) = ±pi/4, ±3pi/4).
template <typename L>
LANE_INLINE typename L::V Atan2Lanes(typename L::V y, typename L::V x) {
  using V = typename L::V;
  using M = typename L::M;
  namespace k = atan2_detail;
  const V zero = L::Set(0.0f);
  const V one = L::Set(1.0f);
  const V infinity = L::Set(std::numeric_limits<float>::infinity());
  V ax = L::Abs(x);
  V ay = L::Abs(y);
  // Two infinities have the ratio of two equal magnitudes.
  const M bothInfinite = L::And(L::Eq(ax, infinity), L::Eq(ay, infinity));
  ax = L::Select(bothInfinite, one, ax);
  ay = L::Select(bothInfinite, one, ay);

  // 2|x| may overflow, so an infinite |y| over a finite |x| is steep by its own test. Both
  // magnitudes 0 fall in the shallow interval, as angle 0 before the quadrant rules.
  const M steep = L::Or(L::Gt(ay, L::Mul(ax, L::Set(2.0f))), L::Eq(ay, infinity));
  const M diagonal = L::And(
      L::Not(steep), L::And(L::Ge(ay, L::Mul(ax, L::Set(k::kShallowBound))), L::Gt(ay, zero)));
  const V scale = L::Select(L::Ge(ax, L::Set(k::kLargeMagnitude)), L::Set(0.25f), one);
  const V sx = L::Mul(ax, scale);
  const V sy = L::Mul(ay, scale);
  const V numerator = L::Select(steep, L::Neg(ax), L::Select(diagonal, L::Sub(sy, sx), ay));
  const V denominator = L::Select(
      steep, ay, L::Select(diagonal, L::Add(sy, sx), L::Select(L::Eq(ax, zero), one, ax)));
  // Left of the y axis the reduced angle is taken away from the offset instead; atan is odd, and
  // its series negates exactly with its argument.
  const M left = L::SignBitSet(x);
  V z = L::Div(numerator, denominator);
  z = L::Select(left, L::Neg(z), z);

  const V w = L::Mul(z, z);
  const V series = k::SeriesLanes<L>(w, std::make_index_sequence<k::kSeries.size() - 1>{});
  const V atanZ = L::Add(z, L::Mul(z, L::Mul(w, series)));
  const V high = L::Select(
      steep, L::Set(k::kHalfPiHigh),
      L::Select(diagonal,
                L::Select(left, L::Set(k::kThreeQuarterPiHigh), L::Set(k::kQuarterPiHigh)),
                L::Select(left, L::Set(k::kPiHigh), zero)));
  const V low = L::Select(
      steep, L::Set(k::kHalfPiLow),
      L::Select(diagonal, L::Select(left, L::Set(k::kThreeQuarterPiLow), L::Set(k::kQuarterPiLow)),
                L::Select(left, L::Set(k::kPiLow), zero)));
  const V angle = L::Add(high, L::Add(low, atanZ));
  return L::CopySign(angle, y);
}
