// Folding a hue edge back onto the circle 0..1, keeping 0 and 1 apart (both are the same hue).
#pragma once

#include <cmath>

// Above 1 the integer part is dropped; below 0 it is dropped and 1 added, so -1 becomes 1.
inline float WrapUnit(float v) {
  if (v > 1.0f) return v - std::trunc(v);
  if (v < 0.0f) return (v - std::trunc(v)) + 1.0f;
  return v;
}
