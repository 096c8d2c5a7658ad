// Everything one render needs besides the frames; filled by the render command, read-only after.
#pragma once

#include <cstdint>

#include "qualifier/qualifier_settings.h"

// 1 Composite, 2 Luma, 4 Mask; any other value renders the composite.
enum OutputMode : int32_t {
  kOutputModeComposite = 1,
  kOutputModeLuma = 2,
  kOutputModeMask = 4,
};

struct RenderSettings {
  int32_t outputMode;
  const float* curveX;  // control points in curve units (luma × 255)
  const float* curveY;
  int32_t pointCount;  // entries in each array; 16
  QualifierSettings qualifier;
};
