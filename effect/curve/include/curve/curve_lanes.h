// The curve evaluation over the lane type, for curves whose used X values never decrease: the
// same straight-line rules and spline arithmetic as EvaluateCurve, the interval found by counting
// the points at or below the value instead of by bisection.
#pragma once

#include "curve/curve_row_table.h"
#include "qualifier/lane_inline.h"

template <typename L>
LANE_INLINE typename L::V CurveLanes(const CurveRowTable& t, typename L::V v) {
  using V = typename L::V;
  using M = typename L::M;
  if (t.identity) return v;
  constexpr float kWhite = 255.0f;
  const V zero = L::Set(0.0f);
  const V one = L::Set(1.0f);
  const V white = L::Set(kWhite);
  const int32_t last = t.pointCount - 1;

  // Below the first point: at black down at unit rate, at white up, otherwise flat to 0.
  const V firstX = L::Set(t.x[0]);
  const V firstY = L::Set(t.y[0]);
  const V belowFlat = L::Select(L::Ge(v, zero), firstY, L::Add(firstY, v));
  const V below = L::Select(
      L::MaskOf(t.y[0] == 0.0f), L::Sub(v, firstX),
      L::Select(L::MaskOf(t.y[0] == kWhite), L::Sub(L::Add(firstX, white), v), belowFlat));
  const V lastX = L::Set(t.x[last]);
  const V lastY = L::Set(t.y[last]);
  const V aboveFlat = L::Select(L::Le(v, white), lastY, L::Sub(v, L::Sub(white, lastY)));
  const V above = L::Select(
      L::MaskOf(t.y[last] == 0.0f), L::Sub(lastX, v),
      L::Select(L::MaskOf(t.y[last] == kWhite), L::Sub(L::Add(v, white), lastX), aboveFlat));

  // The bisection's test, x[mid] > v, counted over the inner points: a NaN settles on the last
  // interval, as it does there.
  V lower = zero;
  for (int32_t i = 1; i < last; ++i) {
    lower = L::Add(lower, L::Select(L::Not(L::Gt(L::Set(t.x[i]), v)), one, zero));
  }
  const V upper = L::Add(lower, L::Set(static_cast<float>(t.upperOffset)));
  const V xLo = L::Gather(t.x, lower);
  const V xHi = L::Gather(t.x, upper);
  const V h = L::Sub(xHi, xLo);
  const V a = L::Div(L::Sub(xHi, v), h);
  const V b = L::Div(L::Sub(v, xLo), h);
  const V linear = L::Add(L::Mul(a, L::Gather(t.y, lower)), L::Mul(b, L::Gather(t.y, upper)));
  const V cubic = L::Mul(L::Add(L::Mul(L::Sub(L::Mul(L::Mul(a, a), a), a), L::Gather(t.y2, lower)),
                                L::Mul(L::Sub(L::Mul(L::Mul(b, b), b), b), L::Gather(t.y2, upper))),
                         L::Mul(h, h));
  // An interval of no width leaves the value as it is.
  const V inside = L::Select(L::Eq(h, zero), v, L::AddSixthInDouble(linear, cubic));
  const M isBelow = L::Lt(v, firstX);
  return L::Select(isBelow, below, L::Select(L::Gt(v, lastX), above, inside));
}
