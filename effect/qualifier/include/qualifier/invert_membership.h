// The inverted selection of one channel, used when the qualifier inverts each channel's limits.
#pragma once

#include "qualifier/clamp_unit.h"

inline float InvertMembership(float membership) { return ClampUnit(1.0f - membership); }
