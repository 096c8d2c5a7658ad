// Clamping to the unit interval as the qualifier does it: a NaN passes through unchanged.
#pragma once

#include "qualifier/lane_inline.h"

// Min(1, v) is 1 where v > 1 and v otherwise, NaN included; Max(0, w) is 0 where w < 0 and w
// otherwise, -0 included: the two comparisons and selections of ClampUnit in two instructions.
template <typename L>
LANE_INLINE typename L::V ClampUnitLanes(typename L::V v) {
  return L::Max(L::Set(0.0f), L::Min(L::Set(1.0f), v));
}

inline float ClampUnit(float v) {
  if (v < 0.0f) return 0.0f;
  if (v > 1.0f) return 1.0f;
  return v;
}
