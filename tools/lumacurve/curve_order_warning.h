// A word on standard error when the points in use do not climb in X: the effect takes them in
// parameter order and steps where X falls back or repeats, which is rarely what was meant.
#pragma once

#include <hostkit/param_values.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "curve_points.h"

namespace lumacurve {

// The one-line warning for the first pair of consecutive points whose X does not strictly
// ascend, or nothing when the curve is well-formed.
std::optional<std::string> CurveOrderWarning(const std::vector<CurvePoint>& usedPoints);

// Writes "lumacurve: warning: ..." to out when the values' curve is not well-formed.
void WarnAboutCurveOrder(const hostkit::ParamValues& values, std::ostream& out);

}  // namespace lumacurve
