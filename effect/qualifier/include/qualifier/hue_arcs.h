// Arcs of the hue circle on which the hue membership is known without the arc tangent: well inside
// the plateau it is 1, well outside both ramps +0. A chroma direction is placed on an arc by the
// signs of two cross products. The arcs keep a margin from every edge far wider than the angle's
// rounding, so a pixel placed on one gets exactly the membership the full procedure gives it.
#pragma once

#include <cmath>
#include <numbers>

#include "qualifier/lane_inline.h"
#include "qualifier/range_membership.h"

namespace hue_arcs_detail {

// In turns. The hue is within about 3e-7 turn of its chroma's direction, the cross products'
// signs are right beyond about 1e-7 turn, and the range's own sums round by less than 1e-7.
inline constexpr double kMargin = 0x1p-16;
// Chroma magnitudes (the larger of the two components) for which the products neither overflow
// nor leave the normal range; NaN, infinities, zeros and tiny chroma take the full procedure.
inline constexpr float kSmallestChroma = 0x1p-60f;
inline constexpr float kLargestChroma = 0x1p60f;

}  // namespace hue_arcs_detail

// One arc, counter-clockwise from one direction to the other. An arc longer than half a turn is
// kept as the gap that completes it, and a direction is on the arc where it is not in the gap.
struct HueArc {
  enum class Kind { kNone, kWholeCircle, kWithin, kOutsideGap };
  Kind kind = Kind::kNone;
  float fromX = 0.0f, fromY = 0.0f;
  float toX = 0.0f, toY = 0.0f;
};

struct HueArcs {
  HueArc plateau;  // membership 1
  HueArc outside;  // membership +0
};

// length turns counter-clockwise from the hue from (both in turns, any real values).
inline HueArc MakeHueArc(double from, double length) {
  HueArc arc;
  if (!(length > 0.0)) return arc;
  if (length >= 1.0) {
    arc.kind = HueArc::Kind::kWholeCircle;
    return arc;
  }
  double begin = from;
  double end = from + length;
  arc.kind = HueArc::Kind::kWithin;
  if (length > 0.5) {
    arc.kind = HueArc::Kind::kOutsideGap;
    begin = from + length;
    end = from + 1.0;
  }
  const double turn = 2.0 * std::numbers::pi;
  arc.fromX = static_cast<float>(std::cos(turn * begin));
  arc.fromY = static_cast<float>(std::sin(turn * begin));
  arc.toX = static_cast<float>(std::cos(turn * end));
  arc.toY = static_cast<float>(std::sin(turn * end));
  return arc;
}

// The arcs of a prepared hue range. Only ranges whose edges lie on the circle 0..1 have them; the
// membership of other ranges is not a function of the direction alone.
inline HueArcs PrepareHueArcs(const PreparedRange& r) {
  namespace k = hue_arcs_detail;
  HueArcs arcs;
  const double onCircle[] = {r.outerStart, r.start, r.end, r.spanOnCircle, r.rampIn, r.rampOut};
  for (double value : onCircle) {
    if (!(value >= 0.0 && value <= 1.0)) return arcs;
  }
  if (r.everyValue) {
    arcs.plateau.kind = HueArc::Kind::kWholeCircle;
    return arcs;
  }
  if (r.plateauWrapped) {
    arcs.plateau =
        MakeHueArc(double{r.start} + k::kMargin, double{r.spanOnCircle} - 2 * k::kMargin);
  }
  const double covered = double{r.rampIn} + double{r.spanOnCircle} + double{r.rampOut};
  arcs.outside =
      MakeHueArc(double{r.end} + double{r.rampOut} + k::kMargin, 1.0 - covered - 2 * k::kMargin);
  return arcs;
}

// Where the direction (x, y) lies on the arc.
template <typename L>
LANE_INLINE typename L::M OnHueArcLanes(const HueArc& arc, typename L::V x, typename L::V y) {
  using V = typename L::V;
  using M = typename L::M;
  if (arc.kind == HueArc::Kind::kNone) return L::MaskOf(false);
  if (arc.kind == HueArc::Kind::kWholeCircle) return L::MaskOf(true);
  const V zero = L::Set(0.0f);
  const V afterFrom = L::Sub(L::Mul(L::Set(arc.fromX), y), L::Mul(L::Set(arc.fromY), x));
  const V beforeTo = L::Sub(L::Mul(x, L::Set(arc.toY)), L::Mul(y, L::Set(arc.toX)));
  const M within = L::And(L::Gt(afterFrom, zero), L::Gt(beforeTo, zero));
  return arc.kind == HueArc::Kind::kWithin ? within : L::Not(within);
}

// Chroma directions the arcs may place: finite, and neither tiny nor huge.
template <typename L>
LANE_INLINE typename L::M HueArcsApplyLanes(typename L::V x, typename L::V y) {
  namespace k = hue_arcs_detail;
  const typename L::V magnitude = L::Max(L::Abs(x), L::Abs(y));
  return L::And(L::Ge(magnitude, L::Set(k::kSmallestChroma)),
                L::Le(magnitude, L::Set(k::kLargestChroma)));
}
