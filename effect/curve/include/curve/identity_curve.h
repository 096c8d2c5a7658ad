// Whether a curve hands every value back as it came, up to the rounding of its arithmetic.
#pragma once

#include <cstddef>

// True for a curve of no points, or of points on the diagonal from (0, 0) to (255, 255) in
// increasing X: its spline's second derivatives are then exactly zero (every slope is exactly
// 1), each interval interpolates the diagonal, and the rules below black and above white
// continue it. Its results differ from their input by the rounding of a few operations on
// values up to 510, well below 10^-4 on the 0..255 scale.
bool IsIdentityCurve(const float* curveX, const float* curveY, size_t usedPointCount);
