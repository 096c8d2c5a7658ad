// The test for a curve that changes nothing.
#include "curve/identity_curve.h"

bool IsIdentityCurve(const float* curveX, const float* curveY, size_t usedPointCount) {
  if (usedPointCount == 0) return true;
  if (curveX == nullptr || curveY == nullptr || usedPointCount < 2) return false;
  const size_t last = usedPointCount - 1;
  if (!(curveX[0] == 0.0f && curveX[last] == 255.0f)) return false;
  for (size_t i = 0; i < usedPointCount; ++i) {
    // NaN fails both comparisons.
    if (!(curveY[i] == curveX[i])) return false;
    if (i > 0 && !(curveX[i] > curveX[i - 1])) return false;
  }
  return true;
}
