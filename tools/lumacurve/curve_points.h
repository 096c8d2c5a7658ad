// The curve's control points as the effect reads them from the parameter values: point k's X
// and Y sliders, and the leading points it puts in use.
#pragma once

#include <hostkit/param_values.h>

#include <cstdint>
#include <vector>

namespace lumacurve {

inline constexpr int kCurvePointCount = 16;

// Parameter-array indices of point k's sliders (k = 1 to 16).
constexpr int32_t CurvePointXIndex(int k) { return 4 + 2 * k; }
constexpr int32_t CurvePointYIndex(int k) { return 5 + 2 * k; }

struct CurvePoint {
  int number = 0;  // 1-based, as the parameters name it
  float x = 0.0f;  // in the single precision the effect works in
  float y = 0.0f;
};

// The points in use, in parameter order: all up to the last one that is not (0, 0).
std::vector<CurvePoint> UsedCurvePoints(const hostkit::ParamValues& values);

}  // namespace lumacurve
