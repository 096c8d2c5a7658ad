// Maps one luma value (curve units) through the curve: the spline inside the points, and
// straight-line rules below the first and above the last point, chosen by the end point's value.
#include "renderer/luma_curve_filter_renderer.h"

namespace {

constexpr float kCurveWhite = 255.0f;

// An end at black continues downward at unit rate, an end at white upward; any other end is flat
// out to the nominal range and follows the input beyond it.
float ExtendBelowFirstPoint(float firstX, float firstY, float v) {
  if (firstY == 0.0f) return v - firstX;
  if (firstY == kCurveWhite) return (firstX + kCurveWhite) - v;
  return v >= 0.0f ? firstY : firstY + v;
}

float ExtendAboveLastPoint(float lastX, float lastY, float v) {
  if (lastY == 0.0f) return lastX - v;
  if (lastY == kCurveWhite) return (v + kCurveWhite) - lastX;
  return v <= kCurveWhite ? lastY : v - (kCurveWhite - lastY);
}

}  // namespace

float LumaCurveFilterRenderer::EvaluateCurve(const float* curveX, const float* curveY,
                                             const float* secondDerivatives, size_t usedPointCount,
                                             float value) const {
  if (curveX == nullptr || curveY == nullptr || secondDerivatives == nullptr ||
      usedPointCount == 0) {
    return value;
  }
  if (value < curveX[0]) return ExtendBelowFirstPoint(curveX[0], curveY[0], value);
  const size_t last = usedPointCount - 1;
  if (value > curveX[last]) return ExtendAboveLastPoint(curveX[last], curveY[last], value);
  float result;
  if (!InterpolateCurveSpline(curveX, curveY, secondDerivatives, usedPointCount, value, &result)) {
    return value;
  }
  return result;
}
