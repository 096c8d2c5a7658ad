// The secondary-colour qualifier's settings: thresholds and softnesses as fractions, the soften
// blur sizes, edge thinning and the invert mode. Filled once per render.
#pragma once

#include <cstdint>

struct QualifierSettings {
  float hueStartSoftness;
  float hueStartThreshold;  // already shifted by the hue centre and folded into 0..1
  float hueEndSoftness;
  float hueEndThreshold;
  float satStartSoftness;
  float satStartThreshold;
  float satEndSoftness;
  float satEndThreshold;
  float lumaStartSoftness;
  float lumaStartThreshold;
  float lumaEndSoftness;
  float lumaEndThreshold;
  float soften;          // 0..50; above 0 the mask of the whole frame is blurred
  float softenSigmaX;    // blur size along rows, in samples
  float softenSigmaY;    // blur size along columns, in samples
  float edgeThinning;    // percent, -100..100; 0 is off
  int32_t invertMode;    // 1 none, 2 invert each channel, 3 invert the mask; others act as 1
  uint8_t hueFullRange;  // non-zero: hue takes no part in the mask
};

// Invert modes.
inline constexpr int32_t kInvertNone = 1;
inline constexpr int32_t kInvertLimitColor = 2;
inline constexpr int32_t kInvertMask = 3;
