// Membership of one value in a qualifier range: a plateau from start to end, a rising ramp from
// the outer start and a falling ramp to the outer end. Hue ranges wrap around the circle. What
// depends only on the settings is prepared once; the per-value part is branch-free selects.
#pragma once

#include <limits>

#include "qualifier/clamp_unit.h"
#include "qualifier/lane_inline.h"
#include "qualifier/qualifier_constants.h"
#include "qualifier/reciprocal_estimate.h"
#include "qualifier/scalar_lanes.h"

// How far x lies above b; on the circle, the distance going up from b.
inline float RangeRise(float x, float b, bool wrapping) {
  float rise = x - b;
  if (wrapping && rise < 0.0f) rise += 1.0f;
  return rise;
}

// The width of a ramp between its two ends; a negative width has wrapped around the circle.
inline float RangeWidth(float from, float to) {
  float width = to - from;
  if (width < 0.0f) width += 1.0f;
  return width;
}

// The estimate treats a subnormal width as 0 and answers infinity, which would turn a ramp
// value of 0 into NaN; the smallest normal float stands in for such widths.
inline float RampReciprocal(float width) {
  constexpr float kSmallestNormal = std::numeric_limits<float>::min();
  return ReciprocalEstimate(width < kSmallestNormal ? kSmallestNormal : width);
}

// One range with its plateau rule decided and its ramp reciprocals taken.
struct PreparedRange {
  float outerStart;
  float start;
  float end;
  float spanOnCircle;  // end - start, plus 1 if negative (wrapping ranges)
  float rampIn;
  float rampInReciprocal;
  float rampOut;
  float rampOutReciprocal;
  bool everyValue;       // start just above end: the plateau holds every value
  bool plateauOrdered;   // start <= x <= end
  bool plateauReversed;  // x >= start or x <= end
  bool plateauWrapped;   // the rise above start at most spanOnCircle
};

inline PreparedRange PrepareRange(float outerStart, float start, float end, float outerEnd,
                                  bool wrapping) {
  PreparedRange r{};
  r.outerStart = outerStart;
  r.start = start;
  r.end = end;
  const float span = end - start;
  r.spanOnCircle = span < 0.0f ? span + 1.0f : span;
  r.rampIn = RangeWidth(outerStart, start);
  r.rampInReciprocal = RampReciprocal(r.rampIn);
  r.rampOut = RangeWidth(end, outerEnd);
  r.rampOutReciprocal = RampReciprocal(r.rampOut);
  const bool emptyPlateau = end >= start && span < kRangeEpsilon;
  r.everyValue = !emptyPlateau && start > end && start - end < kRangeEpsilon;
  // A NaN threshold orders with nothing, so it bounds no plateau.
  if (!emptyPlateau && !r.everyValue) {
    if (wrapping) {
      r.plateauWrapped = true;
    } else {
      r.plateauOrdered = start <= end;
      r.plateauReversed = start > end;
    }
  }
  return r;
}

template <typename L, bool kWrapping>
LANE_INLINE typename L::V RangeRiseLanes(typename L::V x, typename L::V b) {
  const typename L::V rise = L::Sub(x, b);
  if constexpr (!kWrapping) return rise;
  return L::Select(L::Lt(rise, L::Set(0.0f)), L::Add(rise, L::Set(1.0f)), rise);
}

template <typename L, bool kWrapping>
LANE_INLINE typename L::V RangeMembershipLanes(const PreparedRange& r, typename L::V x) {
  using V = typename L::V;
  using M = typename L::M;
  const V zero = L::Set(0.0f);
  const V one = L::Set(1.0f);
  M onPlateau;
  if constexpr (kWrapping) {
    onPlateau = L::And(L::MaskOf(r.plateauWrapped),
                       L::Le(RangeRiseLanes<L, true>(x, L::Set(r.start)), L::Set(r.spanOnCircle)));
  } else {
    const M aboveStart = L::Le(L::Set(r.start), x);
    const M belowEnd = L::Le(x, L::Set(r.end));
    onPlateau = L::Or(L::And(L::MaskOf(r.plateauOrdered), L::And(aboveStart, belowEnd)),
                      L::And(L::MaskOf(r.plateauReversed), L::Or(aboveStart, belowEnd)));
  }
  const V riseIn = RangeRiseLanes<L, kWrapping>(x, L::Set(r.outerStart));
  const V rising = L::Select(L::And(L::Ge(riseIn, zero), L::Lt(riseIn, L::Set(r.rampIn))),
                             L::Mul(riseIn, L::Set(r.rampInReciprocal)), zero);
  const V riseOut = RangeRiseLanes<L, kWrapping>(x, L::Set(r.end));
  const V falling = L::Select(L::And(L::Ge(riseOut, zero), L::Lt(riseOut, L::Set(r.rampOut))),
                              L::Sub(one, L::Mul(riseOut, L::Set(r.rampOutReciprocal))), zero);
  const V ramps = ClampUnitLanes<L>(L::Max(rising, falling));
  // The estimate may reach 1 a little before the threshold.
  const M full = L::Or(L::Or(L::MaskOf(r.everyValue), onPlateau), L::Ge(rising, one));
  return L::Select(full, one, ramps);
}

inline float RangeMembership(float outerStart, float start, float end, float outerEnd, float value,
                             bool wrapping) {
  const PreparedRange r = PrepareRange(outerStart, start, end, outerEnd, wrapping);
  return wrapping ? RangeMembershipLanes<ScalarLanes<float>, true>(r, value)
                  : RangeMembershipLanes<ScalarLanes<float>, false>(r, value);
}
