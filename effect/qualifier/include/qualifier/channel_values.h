// The three qualifier channels of a pixel, each in 0..1: luma, saturation and hue (a fraction of
// a turn, growing from the positive V axis towards the negative U axis).
#pragma once

#include <cmath>

#include "qualifier/clamp_unit.h"
#include "qualifier/qualifier_constants.h"

inline float LumaValue(float y) { return ClampUnit(y); }

inline float SaturationValue(float u, float v) {
  return ClampUnit(std::sqrt(u * u + v * v) * kSaturationScale);
}

// The chroma plane is turned by 0.32547 radian before the angle is taken, so that the seam
// between hue 1 and hue 0 falls at (U, V) = (-sin, cos) of that angle.
inline float HueValue(float u, float v) {
  const float rotatedY = u * -kHueCosine - v * kHueSine;
  const float rotatedX = v * kHueCosine - u * kHueSine;
  float angle = std::atan2(rotatedY, rotatedX);
  if (angle < 0.0f) angle += kTwoPi;
  return ClampUnit(angle * kInverseTwoPi);
}
