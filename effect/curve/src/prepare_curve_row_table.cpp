// The per-frame curve table of the row evaluation.
#include <cstddef>
#include <limits>

#include "curve/curve_row_table.h"

// Copies the control points into a table for row evaluation when they fit and their X never
// decreases. Otherwise it returns before countable is set, carrying just the caller's pointers and
// count.
CurveRowTable PrepareCurveRowTable(const float* curveX, const float* curveY,
                                   const float* secondDerivatives, size_t usedPointCount) {
  CurveRowTable table{};
  table.curveX = curveX;
  table.curveY = curveY;
  table.secondDerivatives = secondDerivatives;
  table.usedPointCount = usedPointCount;
  if (curveX == nullptr || curveY == nullptr || secondDerivatives == nullptr ||
      usedPointCount == 0) {
    // Null arrays or zero points count as an identity curve, and no point is copied.
    table.identity = true;
    table.countable = true;
    return table;
  }
  if (usedPointCount > static_cast<size_t>(kCurveRowTablePoints)) return table;
  // A NaN X orders with nothing and makes the curve uncountable too.
  for (size_t i = 0; i + 1 < usedPointCount; ++i) {
    if (!(curveX[i] <= curveX[i + 1])) return table;
  }
  table.countable = true;
  table.pointCount = static_cast<int32_t>(usedPointCount);
  // A lone point has no next point to step to.
  table.upperOffset = usedPointCount >= 2 ? 1 : 0;
  for (size_t i = 0; i < usedPointCount; ++i) {
    table.x[i] = curveX[i];
    table.y[i] = curveY[i];
    table.y2[i] = secondDerivatives[i];
  }
  for (size_t i = 0; i < static_cast<size_t>(kCurveRowTablePoints - 2); ++i) {
    // Interior points only: with four points, slots 0 and 1 take the X of points 1 and 2, and the
    // rest negative infinity.
    table.innerX[i] =
        i + 2 < usedPointCount ? curveX[i + 1] : -std::numeric_limits<float>::infinity();
  }
  return table;
}
