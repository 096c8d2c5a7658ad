// Membership of one value in a qualifier range: a plateau from start to end, a rising ramp from
// the outer start and a falling ramp to the outer end. Hue ranges wrap around the circle.
#pragma once

#include <limits>

#include "qualifier/clamp_unit.h"
#include "qualifier/qualifier_constants.h"
#include "qualifier/reciprocal_estimate.h"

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

inline float RangeMembership(float outerStart, float start, float end, float outerEnd, float value,
                             bool wrapping) {
  const float span = end - start;
  if (end >= start && span < kRangeEpsilon) {
    // An empty plateau: only the ramps can select.
  } else if (start > end && start - end < kRangeEpsilon) {
    return 1.0f;
  } else {
    // A NaN threshold orders with nothing, so it bounds no plateau.
    bool onPlateau = false;
    if (wrapping) {
      onPlateau = RangeRise(value, start, true) <= (span < 0.0f ? span + 1.0f : span);
    } else if (start <= end) {
      onPlateau = start <= value && value <= end;
    } else if (start > end) {
      onPlateau = value >= start || value <= end;
    }
    if (onPlateau) return 1.0f;
  }

  const float rampIn = RangeWidth(outerStart, start);
  const float riseIn = RangeRise(value, outerStart, wrapping);
  const float rising = (riseIn >= 0.0f && riseIn < rampIn) ? riseIn * RampReciprocal(rampIn) : 0.0f;
  // The estimate may reach 1 a little before the threshold.
  if (rising >= 1.0f) return 1.0f;

  const float rampOut = RangeWidth(end, outerEnd);
  const float riseOut = RangeRise(value, end, wrapping);
  const float falling =
      (riseOut >= 0.0f && riseOut < rampOut) ? 1.0f - riseOut * RampReciprocal(rampOut) : 0.0f;
  return ClampUnit(rising > falling ? rising : falling);
}
