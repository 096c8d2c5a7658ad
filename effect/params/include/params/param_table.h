// The effect's parameters in the order the host receives them, the curve points apart.
#pragma once

#include <array>

#include "params/param_entry.h"

// Indices 1 to 5: output, split view, and the start of the curve group.
extern const std::array<ParamEntry, 5> kParamsBeforeCurve;
// Indices 38 to 73: the end of the curve group and the secondary colour correction.
extern const std::array<ParamEntry, 36> kParamsAfterCurve;

// The X (isY false) or Y slider of curve point k, 1 to 16: indices 4 + 2k and 5 + 2k.
ParamEntry CurvePointParam(int32_t k, bool isY);
