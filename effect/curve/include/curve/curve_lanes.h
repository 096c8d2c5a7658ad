// The curve evaluation over the lane type, for curves whose used X values never decrease: the
// same straight-line rules and spline arithmetic as EvaluateCurve, the interval found by counting
// the points above the value instead of by bisection. What depends on the table alone is set up
// once per row, outside the loop over the vectors.
#pragma once

#include "curve/curve_row_table.h"
#include "qualifier/lane_inline.h"

template <typename L>
struct CurveLaneSetup {
  using V = typename L::V;
  using M = typename L::M;
  const CurveRowTable* table;
  int32_t last;          // the last used point
  int32_t countedSlots;  // the inner points' slots, rounded up to whole pairs
  V firstX, firstY, firstXPlusWhite;
  V lastX, lastY, whiteMinusLastY;
  // Below the first point: at black down at unit rate, at white up, otherwise flat to 0; above
  // the last the same rules mirrored.
  M belowDown, belowUp, aboveDown, aboveUp;
  // The one interval of a curve without inner points.
  V xLo, xHi, yLo, yHi, y2Lo, y2Hi;
};

template <typename L>
LANE_INLINE CurveLaneSetup<L> SetUpCurveLanes(const CurveRowTable& t) {
  constexpr float kWhite = 255.0f;
  // Not value-initialised: the setup is taken for every run of a row, and clearing its kilobyte
  // of paired vectors first cost more than filling it.
  CurveLaneSetup<L> s;
  s.table = &t;
  // A curve the lanes do not count is never evaluated here: its table holds no points.
  if (t.identity || !t.countable) {
    const typename L::V zero = L::Set(0.0f);
    const typename L::M none = L::MaskOf(false);
    s.last = 0;
    s.countedSlots = 0;
    s.firstX = s.firstY = s.firstXPlusWhite = s.lastX = s.lastY = s.whiteMinusLastY = zero;
    s.belowDown = s.belowUp = s.aboveDown = s.aboveUp = none;
    s.xLo = s.xHi = s.yLo = s.yHi = s.y2Lo = s.y2Hi = zero;
    return s;
  }
  s.last = t.pointCount - 1;
  s.countedSlots = (t.pointCount - 2 + 1) / 2 * 2;
  s.firstX = L::Set(t.x[0]);
  s.firstY = L::Set(t.y[0]);
  s.firstXPlusWhite = L::Add(s.firstX, L::Set(kWhite));
  s.lastX = L::Set(t.x[s.last]);
  s.lastY = L::Set(t.y[s.last]);
  s.whiteMinusLastY = L::Sub(L::Set(kWhite), s.lastY);
  s.belowDown = L::MaskOf(t.y[0] == 0.0f);
  s.belowUp = L::MaskOf(t.y[0] == kWhite);
  s.aboveDown = L::MaskOf(t.y[s.last] == 0.0f);
  s.aboveUp = L::MaskOf(t.y[s.last] == kWhite);
  s.xLo = L::Set(t.x[0]);
  s.xHi = L::Set(t.x[t.upperOffset]);
  s.yLo = L::Set(t.y[0]);
  s.yHi = L::Set(t.y[t.upperOffset]);
  s.y2Lo = L::Set(t.y2[0]);
  s.y2Hi = L::Set(t.y2[t.upperOffset]);
  return s;
}

template <typename L>
LANE_INLINE typename L::V CurveLanes(const CurveLaneSetup<L>& s, typename L::V v) {
  using V = typename L::V;
  using M = typename L::M;
  const CurveRowTable& t = *s.table;
  if (t.identity) return v;
  const V zero = L::Set(0.0f);
  const V white = L::Set(255.0f);

  // The bisection's test, x[mid] > v: the interval is the last one less one for every inner
  // point above v (a NaN is above none and settles on the last interval, as it does there). Two
  // counts over alternate slots keep the chain of additions short. With no inner point every
  // value has the same interval.
  V xLo = s.xLo, xHi = s.xHi, yLo = s.yLo, yHi = s.yHi, y2Lo = s.y2Lo, y2Hi = s.y2Hi;
  if (s.last > 1) {
    using I = typename L::I;
    constexpr int32_t kSlots = kCurveRowTablePoints - 2;
    I even = L::IndexSet(s.last - 1);
    I odd = L::IndexSet(0);
    // The slots after the inner points hold -infinity, above no value: most curves have few
    // points, and the same count for every vector of the row keeps the branch predicted.
#pragma GCC unroll 7
    for (int32_t i = 0; i < kSlots; i += 2) {
      if (i >= s.countedSlots) break;
      even = L::IndexSubtractIf(L::Gt(L::Set(t.innerX[i]), v), even);
      odd = L::IndexSubtractIf(L::Gt(L::Set(t.innerX[i + 1]), v), odd);
    }
    const I lower = L::IndexAdd(even, odd);
    const I upper = L::IndexAdd(lower, L::IndexSet(1));
    const auto lookUp = [&](auto gather) __attribute__((always_inline)) {
      xLo = gather(t.x, lower);
      xHi = gather(t.x, upper);
      yLo = gather(t.y, lower);
      yHi = gather(t.y, upper);
      y2Lo = gather(t.y2, lower);
      y2Hi = gather(t.y2, upper);
    };
    // Curves of up to 8 points, most of them, find every position in the tables' first half.
    if (s.last < 8) {
      lookUp([](const float* table, I i)
                 __attribute__((always_inline)) { return L::GatherFromFirst8(table, i); });
    } else {
      lookUp([](const float* table, I i)
                 __attribute__((always_inline)) { return L::Gather(table, i); });
    }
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
  const M isBelow = L::Lt(v, s.firstX);
  const M isAbove = L::Gt(v, s.lastX);
  // Most vectors lie between the first and the last point, and skip the straight lines.
  if constexpr (L::kVector) {
    if (L::AllFalse(L::Or(isBelow, isAbove))) return inside;
  }
  const V belowFlat = L::Select(L::Ge(v, zero), s.firstY, L::Add(s.firstY, v));
  const V below = L::Select(s.belowDown, L::Sub(v, s.firstX),
                            L::Select(s.belowUp, L::Sub(s.firstXPlusWhite, v), belowFlat));
  const V aboveFlat = L::Select(L::Le(v, white), s.lastY, L::Sub(v, s.whiteMinusLastY));
  const V above = L::Select(s.aboveDown, L::Sub(s.lastX, v),
                            L::Select(s.aboveUp, L::Sub(L::Add(v, white), s.lastX), aboveFlat));
  return L::Select(isBelow, below, L::Select(isAbove, above, inside));
}
