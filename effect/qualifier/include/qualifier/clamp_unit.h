// Clamping to the unit interval as the qualifier does it: a NaN passes through unchanged.
#pragma once

inline float ClampUnit(float v) {
  if (v < 0.0f) return 0.0f;
  if (v > 1.0f) return 1.0f;
  return v;
}
