// The number of leading control points in use: trailing points at the origin are unused.
#include "renderer/luma_curve_filter_renderer.h"

namespace {

// Both coordinates compare equal to 0, so -0 counts as the origin and NaN does not.
bool IsAtOrigin(float x, float y) { return x == 0.0f && y == 0.0f; }

}  // namespace

bool LumaCurveFilterRenderer::CountCurvePoints(const RenderSettings* settings,
                                               int32_t* usedPointCount) const {
  if (settings == nullptr || usedPointCount == nullptr) return false;
  // Without point arrays there is no curve to read; the evaluation is then the identity.
  if (settings->curveX == nullptr || settings->curveY == nullptr || settings->pointCount <= 0) {
    *usedPointCount = 0;
    return true;
  }
  int32_t count = settings->pointCount;
  for (int32_t i = settings->pointCount - 1; i >= 0; --i) {
    if (!IsAtOrigin(settings->curveX[i], settings->curveY[i])) break;
    count = i;
  }
  *usedPointCount = count;
  return true;
}
