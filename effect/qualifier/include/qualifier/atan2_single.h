// The hue's arc tangent for one pair of floats: the lane routine on a single float lane.
#pragma once

#include "qualifier/scalar_lanes.h"

inline float Atan2Single(float y, float x) { return ScalarLanes<float>::Atan2(y, x); }
