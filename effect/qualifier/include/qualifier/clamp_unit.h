// Clamping to the unit interval as the qualifier does it: a NaN passes through unchanged.
#pragma once

#include "qualifier/lane_inline.h"

template <typename L>
LANE_INLINE typename L::V ClampUnitLanes(typename L::V v) {
  return L::Select(L::Lt(v, L::Set(0.0f)), L::Set(0.0f),
                   L::Select(L::Gt(v, L::Set(1.0f)), L::Set(1.0f), v));
}

inline float ClampUnit(float v) {
  if (v < 0.0f) return 0.0f;
  if (v > 1.0f) return 1.0f;
  return v;
}
