// Second derivatives of the natural cubic spline through the used control points, by the
// tridiagonal decomposition and back-substitution of the natural spline (zero second derivative
// at both ends). A point that does not lie strictly between its neighbours in X gets 0 and the
// decomposition restarts after it, so the runs on either side are separate natural splines.
#include <algorithm>
#include <cstdint>

#include "host_services/scoped_transient_block.h"
#include "renderer/luma_curve_filter_renderer.h"

namespace {

// The curve always has 16 points; more would be borrowed from the conversion service.
constexpr size_t kStackScratchCells = 16;

void DecomposeCurveSpline(const float* x, const float* y, size_t n, float* y2, float* u) {
  y2[0] = 0.0f;
  u[0] = 0.0f;
  for (size_t i = 1; i + 1 < n; ++i) {
    y2[i] = 0.0f;
    u[i] = 0.0f;
    if (!(x[i - 1] < x[i] && x[i] < x[i + 1])) continue;
    const float outerWidth = x[i + 1] - x[i - 1];
    const float sig = (x[i] - x[i - 1]) / outerWidth;
    const float p = static_cast<float>(static_cast<double>(sig * y2[i - 1]) + 2.0);
    if (p == 0.0f) continue;
    y2[i] = static_cast<float>((static_cast<double>(sig) - 1.0) / static_cast<double>(p));
    const float d = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    const float carried = sig * u[i - 1];
    u[i] = static_cast<float>((6.0 * static_cast<double>(d) / static_cast<double>(outerWidth) -
                               static_cast<double>(carried)) /
                              static_cast<double>(p));
  }
  y2[n - 1] = 0.0f;
  for (size_t k = n - 1; k-- > 0;) y2[k] = y2[k] * y2[k + 1] + u[k];
}

}  // namespace

bool LumaCurveFilterRenderer::PrepareCurveSpline(const float* curveX, const float* curveY,
                                                 size_t usedPointCount,
                                                 float* secondDerivatives) const {
  if (curveX == nullptr || curveY == nullptr || secondDerivatives == nullptr ||
      usedPointCount == 0) {
    return false;
  }
  float stackScratch[kStackScratchCells];
  ScopedTransientBlock lentScratch;
  float* scratch = stackScratch;
  if (usedPointCount > kStackScratchCells) {
    // A point count is a 32-bit value; no arrays stand behind a larger one.
    if (usedPointCount > static_cast<size_t>(INT32_MAX)) return false;
    scratch = static_cast<float*>(
        lentScratch.Allocate(static_cast<uint64_t>(usedPointCount) * sizeof(float)));
    // Without scratch the curve falls back to straight lines between the points, so that the
    // evaluation never reads second derivatives that were not set.
    if (scratch == nullptr) {
      std::fill(secondDerivatives, secondDerivatives + usedPointCount, 0.0f);
      return false;
    }
  }
  DecomposeCurveSpline(curveX, curveY, usedPointCount, secondDerivatives, scratch);
  return true;
}
