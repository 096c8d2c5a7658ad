// The curve as the row evaluation reads it, set up once per frame: the used control points and
// their second derivatives, and whether the lanes may find a value's interval by counting.
#pragma once

#include <cstddef>
#include <cstdint>

// Counting the points at or below a value finds the bisection's interval only when the used X
// values never decrease; other curves, and more points than the table holds, stay scalar.
inline constexpr int32_t kCurveRowTablePoints = 16;

struct CurveRowTable {
  bool identity;   // no curve: every value passes unchanged
  bool countable;  // the lanes may evaluate this curve
  int32_t pointCount;
  int32_t upperOffset;  // 1, or 0 for a single point (its interval has no width)
  // The scalar evaluation's arguments, for curves the lanes do not take.
  const float* curveX;
  const float* curveY;
  const float* secondDerivatives;
  size_t usedPointCount;
  alignas(64) float x[kCurveRowTablePoints];
  alignas(64) float y[kCurveRowTablePoints];
  alignas(64) float y2[kCurveRowTablePoints];
  // The inner points' X (x[1] .. x[pointCount - 2]), the slots after them -infinity, which no
  // value lies below: the lanes compare every slot, whatever the number of points.
  alignas(64) float innerX[kCurveRowTablePoints - 2];
};

// Fills the table for the curve EvaluateCurve would evaluate with the same arguments.
CurveRowTable PrepareCurveRowTable(const float* curveX, const float* curveY,
                                   const float* secondDerivatives, size_t usedPointCount);
