// The cubic spline between the two control points that bracket a value, found by bisection.
#include "renderer/luma_curve_filter_renderer.h"

bool LumaCurveFilterRenderer::InterpolateCurveSpline(const float* curveX, const float* curveY,
                                                     const float* secondDerivatives,
                                                     size_t usedPointCount, float value,
                                                     float* result) const {
  if (curveX == nullptr || curveY == nullptr || secondDerivatives == nullptr || result == nullptr ||
      usedPointCount == 0) {
    return false;
  }
  // A value equal to a point's X lands in the interval that starts there.
  size_t lo = 0;
  size_t hi = usedPointCount - 1;
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    if (curveX[mid] > value) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  const float h = curveX[hi] - curveX[lo];
  if (h == 0.0f) return false;
  const float a = (curveX[hi] - value) / h;
  const float b = (value - curveX[lo]) / h;
  const float linear = a * curveY[lo] + b * curveY[hi];
  const float cubic =
      ((a * a * a - a) * secondDerivatives[lo] + (b * b * b - b) * secondDerivatives[hi]) * (h * h);
  *result = static_cast<float>(static_cast<double>(linear) + static_cast<double>(cubic) / 6.0);
  return true;
}
