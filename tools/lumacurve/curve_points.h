// The curve's control points as the effect reads them from the parameter values: the leading
// points it puts in use.
#pragma once

#include <hostkit/param_values.h>

#include <vector>

#include "param_indices.h"

namespace lumacurve {

struct CurvePoint {
  int number = 0;  // 1-based, as the parameters name it
  float x = 0.0f;  // in the single precision the effect works in
  float y = 0.0f;
};

// The points in use, in parameter order: all up to the last one that is not (0, 0).
std::vector<CurvePoint> UsedCurvePoints(const hostkit::ParamValues& values);

}  // namespace lumacurve
