// Bounds on the input of a luma or saturation range within which its membership is known without
// working it out: on the plateau it is 1, below or above both ramps +0. Each bound keeps a margin
// from the edge it stands for, far wider than the rounding between the input and the channel's
// value, so an input inside one gets exactly the membership the full procedure gives it.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "qualifier/lane_inline.h"
#include "qualifier/range_membership.h"

namespace range_decisions_detail {

// On the channel's 0..1 scale; its value rounds by less than 1e-7 on the way from the input.
inline constexpr double kMargin = 0x1p-16;
inline constexpr float kNever = std::numeric_limits<float>::quiet_NaN();
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace range_decisions_detail

// Inputs from plateauFrom to plateauTo have membership 1; inputs up to zeroTo and from zeroFrom
// have +0. A NaN bound holds for no input.
struct RangeDecisions {
  float plateauFrom = range_decisions_detail::kNever;
  float plateauTo = range_decisions_detail::kNever;
  float zeroTo = range_decisions_detail::kNever;
  float zeroFrom = range_decisions_detail::kNever;
  bool any = false;
};

// How a channel's value comes from its input: the luma is the input clamped to 0..1; the
// saturation is the square root of the input (the sum of the squared chroma) times a scale,
// clamped. Both are non-decreasing in the input, so a bound on the value is a bound on the input.
enum class RangeInput { kValue, kSquaredMagnitude };

// The least input whose value is surely at least x (x in 0..1), or the greatest whose value is
// surely at most x, on the saturation's square-root scale: a relative millionth beyond the exact
// bound covers the square root's and the product's rounding.
inline double SaturationInputBound(double x, double scale, bool atLeast) {
  const double exact = (x / scale) * (x / scale);
  return atLeast ? exact * (1.0 + 1e-6) : exact * (1.0 - 1e-6);
}

// Only ranges with finite edges and no reversed or all-holding plateau have bounds.
inline RangeDecisions PrepareRangeDecisions(const PreparedRange& r, RangeInput input, float scale) {
  namespace k = range_decisions_detail;
  RangeDecisions d;
  const double values[] = {r.outerStart, r.start, r.end, r.rampIn, r.rampOut};
  for (double value : values) {
    if (!std::isfinite(value)) return d;
  }
  if (r.plateauReversed || r.everyValue) return d;
  const bool squared = input == RangeInput::kSquaredMagnitude;
  // Values at least x (x > 0), at most x (x < 1); the value never leaves 0..1.
  const auto atLeast = [&](double x) {
    if (x <= 0.0) return -k::kInfinity;
    return squared ? SaturationInputBound(x, scale, true) : x;
  };
  const auto atMost = [&](double x) {
    if (x >= 1.0) return k::kInfinity;
    return squared ? SaturationInputBound(x, scale, false) : x;
  };
  // The value lies in 0..1, so a plateau from 0 or below, or to 1 or beyond, needs no margin there.
  if (r.plateauOrdered) {
    const double from = r.start <= 0.0f ? 0.0 : double{r.start} + k::kMargin;
    const double to = r.end >= 1.0f ? 1.0 : double{r.end} - k::kMargin;
    if (from <= to) {
      d.plateauFrom = static_cast<float>(atLeast(from));
      d.plateauTo = static_cast<float>(atMost(to));
    }
  }
  // Below the outer start, the start and the end, no ramp rises or falls and the plateau is not
  // reached; a value of 0 is below them when all three are above 0.
  const double lowest = std::min({double{r.outerStart}, double{r.start}, double{r.end}});
  if (lowest > 0.0) {
    const double below = lowest - k::kMargin;
    d.zeroTo = static_cast<float>(below > 0.0 ? atMost(below) : squared ? 0.0 : below);
  }
  // Beyond both ramps and the plateau's end; the value must be able to get there below 1.
  const double highest = std::max(
      {double{r.outerStart} + double{r.rampIn}, double{r.end} + double{r.rampOut}, double{r.end}});
  const double above = highest + k::kMargin;
  if (above < 1.0) d.zeroFrom = static_cast<float>(atLeast(above));
  d.any = !std::isnan(d.plateauFrom) || !std::isnan(d.zeroTo) || !std::isnan(d.zeroFrom);
  return d;
}

// Where the inputs lie within the plateau's bounds, and where within a zero bound.
template <typename L>
struct RangeDecisionLanes {
  typename L::M plateau;
  typename L::M zero;
};

template <typename L>
LANE_INLINE RangeDecisionLanes<L> DecideRangeLanes(const RangeDecisions& d, typename L::V input) {
  return {L::And(L::Ge(input, L::Set(d.plateauFrom)), L::Le(input, L::Set(d.plateauTo))),
          L::Or(L::Le(input, L::Set(d.zeroTo)), L::Ge(input, L::Set(d.zeroFrom)))};
}
