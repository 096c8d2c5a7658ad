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
  // interval, as it does there. With no inner point every value has the same interval.
  V xLo, xHi, yLo, yHi, y2Lo, y2Hi;
  if (last <= 1) {
    xLo = L::Set(t.x[0]);
    xHi = L::Set(t.x[t.upperOffset]);
    yLo = L::Set(t.y[0]);
    yHi = L::Set(t.y[t.upperOffset]);
    y2Lo = L::Set(t.y2[0]);
    y2Hi = L::Set(t.y2[t.upperOffset]);
  } else {
    V lower = zero;
    for (int32_t i = 1; i < last; ++i) {
      lower = L::Add(lower, L::Select(L::Not(L::Gt(L::Set(t.x[i]), v)), one, zero));
    }
    const V upper = L::Add(lower, one);
    xLo = L::Gather(t.x, lower);
    xHi = L::Gather(t.x, upper);
    yLo = L::Gather(t.y, lower);
    yHi = L::Gather(t.y, upper);
    y2Lo = L::Gather(t.y2, lower);
    y2Hi = L::Gather(t.y2, upper);
  }
  const V h = L::Sub(xHi, xLo);
  const V a = L::Div(L::Sub(xHi, v), h);
  const V b = L::Div(L::Sub(v, xLo), h);
  const V linear = L::Add(L::Mul(a, yLo), L::Mul(b, yHi));
  const V cubic = L::Mul(L::Add(L::Mul(L::Sub(L::Mul(L::Mul(a, a), a), a), y2Lo),
                                L::Mul(L::Sub(L::Mul(L::Mul(b, b), b), b), y2Hi)),
                         L::Mul(h, h));
  // An interval of no width leaves the value as it is.
  const V inside = L::Select(L::Eq(h, zero), v, L::AddSixthInDouble(linear, cubic));
  const M isBelow = L::Lt(v, firstX);
  return L::Select(isBelow, below, L::Select(L::Gt(v, lastX), above, inside));
}
