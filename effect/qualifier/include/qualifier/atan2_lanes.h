// The two-argument arc tangent of the hue, written once over the lane type: single-precision
// arguments, worked in double lanes and rounded once, so every lane width and every row tail gives
// the same bits, within one unit in the last place of the correctly rounded result.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <utility>

#include "qualifier/lane_inline.h"

namespace atan2_detail {

// tan(pi/8) and tan(3pi/8): arguments are folded into |z| <= tan(pi/8) before the series.
inline constexpr double kTanEighthPi = 0.41421356237309504880;
inline constexpr double kTanThreeEighthsPi = 2.41421356237309504880;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kHalfPi = 1.57079632679489661923;
inline constexpr double kQuarterPi = 0.78539816339744830962;

// atan(z) = z + z w P(w), w = z^2, P a Chebyshev fit of (atan(z) - z) / z^3 over
// 0 <= w <= tan^2(pi/8), highest power first. The error of atan(z) stays below 3e-12 of it, far
// inside a float's last bit, and the chain is 6 steps long.
inline constexpr std::array<double, 7> kSeries = {
    -0.040413140264706375, 0.07134420201218257, -0.09028824015576213, 0.11107482298859685,
    -0.14285612049555613,  0.19999998911296413, -0.33333333331428355};

// P(w) by Horner's rule, unrolled at compile time so every coefficient is a constant.
template <typename L, size_t... kTerms>
LANE_INLINE typename L::V SeriesLanes(typename L::V w, std::index_sequence<kTerms...>) {
  typename L::V p = L::Set(kSeries[0]);
  ((p = L::Add(L::Mul(p, w), L::Set(kSeries[kTerms + 1]))), ...);
  return p;
}

}  // namespace atan2_detail

// atan2(y, x) in double lanes L whose values came from floats: NaN in either gives NaN, ±0 and
// ±inf follow the usual quadrant rules (atan2(±0, -0) = ±pi, atan2(±inf, ±inf) = ±pi/4, ±3pi/4).
template <typename L>
LANE_INLINE typename L::V Atan2Lanes(typename L::V y, typename L::V x) {
  using V = typename L::V;
  using M = typename L::M;
  namespace k = atan2_detail;
  const V zero = L::Set(0.0);
  const V one = L::Set(1.0);
  const V infinity = L::Set(std::numeric_limits<double>::infinity());
  V ax = L::Abs(x);
  V ay = L::Abs(y);
  // Two infinities have the ratio of two equal magnitudes.
  const M bothInfinite = L::And(L::Eq(ax, infinity), L::Eq(ay, infinity));
  ax = L::Select(bothInfinite, one, ax);
  ay = L::Select(bothInfinite, one, ay);

  const M steep = L::Gt(ay, L::Mul(ax, L::Set(k::kTanThreeEighthsPi)));
  const M diagonal = L::And(L::Not(steep), L::Gt(ay, L::Mul(ax, L::Set(k::kTanEighthPi))));
  const V numerator = L::Select(steep, L::Neg(ax), L::Select(diagonal, L::Sub(ay, ax), ay));
  V denominator = L::Select(steep, ay, L::Select(diagonal, L::Add(ay, ax), ax));
  // 0 / 0 would be NaN; both magnitudes 0 is angle 0 before the quadrant rules.
  const M bothZero = L::And(L::Eq(ax, zero), L::Eq(ay, zero));
  denominator = L::Select(bothZero, one, denominator);
  const V z = L::Div(numerator, denominator);
  const V offset =
      L::Select(steep, L::Set(k::kHalfPi), L::Select(diagonal, L::Set(k::kQuarterPi), zero));

  const V w = L::Mul(z, z);
  const V series = k::SeriesLanes<L>(w, std::make_index_sequence<k::kSeries.size() - 1>{});
  const V atanZ = L::Add(z, L::Mul(z, L::Mul(w, series)));
  V angle = L::Add(offset, atanZ);
  angle = L::Select(L::SignBitSet(x), L::Sub(L::Set(k::kPi), angle), angle);
  return L::CopySign(angle, y);
}
