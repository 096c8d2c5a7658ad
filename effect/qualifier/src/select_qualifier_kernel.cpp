// The once-per-frame choice of a mask kernel: modes that are off and channels whose range is
// full are left out of the per-pixel work.
#include <cstddef>

#include "qualifier/qualifier_constants.h"
#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_settings.h"

namespace {

// Ordered comparisons: a NaN in any field keeps the range limiting.
bool IsFullRange(float startThreshold, float startSoftness, float endSoftness, float endThreshold) {
  return startThreshold <= kRangeEpsilon && startSoftness <= kRangeEpsilon &&
         endSoftness <= kRangeEpsilon && endThreshold >= kFullRangeEnd;
}

// The variant with no channel and no mode; its kernel never reads the settings.
constexpr int kSelectEverything = 8 | 16 | 32;

}  // namespace

int SelectQualifierKernelIndex(const QualifierSettings* settings) {
  if (settings == nullptr) return kSelectEverything;
  const QualifierSettings& s = *settings;
  int index = 0;
  if (s.invertMode == kInvertMask) index += 1;
  if (s.edgeThinning != 0.0f) index += 2;
  if (s.invertMode == kInvertLimitColor) index += 4;
  if (s.hueFullRange != 0) index += 8;
  if (IsFullRange(s.satStartThreshold, s.satStartSoftness, s.satEndSoftness, s.satEndThreshold)) {
    index += 16;
  }
  if (IsFullRange(s.lumaStartThreshold, s.lumaStartSoftness, s.lumaEndSoftness,
                  s.lumaEndThreshold)) {
    index += 32;
  }
  return index;
}

QualifierKernel SelectQualifierKernel(const QualifierSettings* settings) {
  return QualifierKernelTable[static_cast<size_t>(SelectQualifierKernelIndex(settings))];
}
