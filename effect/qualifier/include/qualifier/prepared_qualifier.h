// What the mask procedure needs from the settings, worked out once: the three ranges and the
// edge-thinning exponent. The per-pixel kernels and the row kernels read the same record.
#pragma once

#include "qualifier/fast_pow.h"
#include "qualifier/hue_membership.h"
#include "qualifier/qualifier_constants.h"
#include "qualifier/qualifier_settings.h"
#include "qualifier/range_membership.h"
#include "qualifier/reciprocal_estimate.h"

struct PreparedQualifier {
  PreparedRange luma;
  PreparedRange saturation;
  PreparedRange hue;
  float thinningExponent;  // about 10^(-edgeThinning / 100)
};

inline PreparedQualifier PrepareQualifier(const QualifierSettings& s) {
  PreparedQualifier p{};
  p.luma = PrepareRange(s.lumaStartThreshold - s.lumaStartSoftness, s.lumaStartThreshold,
                        s.lumaEndThreshold, s.lumaEndThreshold + s.lumaEndSoftness, false);
  p.saturation = PrepareRange(s.satStartThreshold - s.satStartSoftness, s.satStartThreshold,
                              s.satEndThreshold, s.satEndThreshold + s.satEndSoftness, false);
  p.hue = PrepareHueRange(s);
  p.thinningExponent = ReciprocalEstimate(FastPow(10.0f, s.edgeThinning * kPercent));
  return p;
}
