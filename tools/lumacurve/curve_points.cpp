// Reading the control points back from parameter values the way the render command does.
#include "curve_points.h"

namespace lumacurve {

std::vector<CurvePoint> UsedCurvePoints(const hostkit::ParamValues& values) {
  std::vector<CurvePoint> points;
  const auto valueAt = [&](int32_t index) {
    const auto at = static_cast<size_t>(index);
    return at < values.values.size() ? static_cast<float>(values.values[at]) : 0.0f;
  };
  for (int k = 1; k <= kCurvePointCount; ++k) {
    points.push_back({k, valueAt(CurvePointXIndex(k)), valueAt(CurvePointYIndex(k))});
  }
  // Trailing (0, 0) points are out of use; a NaN is not (0, 0), so it keeps its point.
  while (!points.empty() && points.back().x == 0.0f && points.back().y == 0.0f) points.pop_back();
  return points;
}

}  // namespace lumacurve
