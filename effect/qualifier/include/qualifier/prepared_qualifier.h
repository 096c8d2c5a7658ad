// What the mask procedure needs from the settings, worked out once: the three ranges, the
// edge-thinning exponent and, for the row kernels, the hue arcs. Both kinds of kernel read the
// same record.
#pragma once

#include <cmath>

#include "qualifier/clamp_unit.h"
#include "qualifier/fast_pow.h"
#include "qualifier/hue_arcs.h"
#include "qualifier/hue_membership.h"
#include "qualifier/qualifier_constants.h"
#include "qualifier/qualifier_settings.h"
#include "qualifier/range_decisions.h"
#include "qualifier/range_membership.h"
#include "qualifier/reciprocal_estimate.h"
#include "qualifier/scalar_lanes.h"

struct PreparedQualifier {
  PreparedRange luma;
  PreparedRange saturation;
  PreparedRange hue;
  // Where the row kernels know a membership without working it out.
  RangeDecisions lumaDecisions;
  RangeDecisions saturationDecisions;
  HueArcs hueArcs;
  float thinningExponent;  // about 10^(-edgeThinning / 100)
  // Whether edge thinning gives 1 for a mask of 1: with any finite exponent.
  bool thinningKeepsOne;
  // Whether the hue membership can be -0 at all. Only a hue of -0 can give it (a rise of -0 from
  // an outer start of +0, with a falling ramp whose estimate dips below 0), so one evaluation per
  // frame tells.
  bool hueMayBeNegativeZero;
};

// The ranges, the exponent and whether a hue membership can be -0: all the per-pixel kernels
// read.
inline PreparedQualifier PrepareQualifierRanges(const QualifierSettings& s) {
  PreparedQualifier p{};
  p.luma = PrepareRange(s.lumaStartThreshold - s.lumaStartSoftness, s.lumaStartThreshold,
                        s.lumaEndThreshold, s.lumaEndThreshold + s.lumaEndSoftness, false);
  p.saturation = PrepareRange(s.satStartThreshold - s.satStartSoftness, s.satStartThreshold,
                              s.satEndThreshold, s.satEndThreshold + s.satEndSoftness, false);
  p.hue = PrepareHueRange(s);
  p.thinningExponent = ReciprocalEstimate(FastPow(10.0f, s.edgeThinning * kPercent));
  // The mask procedure leaves out the hue where the other channels give +0 unless this is set,
  // so the per-pixel kernels need it as much as the row kernels.
  const float hueOfNegativeZero = ClampUnitLanes<ScalarLanes<float>>(
      RangeMembershipLanes<ScalarLanes<float>, true>(p.hue, -0.0f));
  p.hueMayBeNegativeZero = hueOfNegativeZero == 0.0f && std::signbit(hueOfNegativeZero);
  return p;
}

// Everything, for the row kernels: the ranges, and the bounds and arcs on which their vectors may
// skip working a membership out.
inline PreparedQualifier PrepareQualifier(const QualifierSettings& s) {
  PreparedQualifier p = PrepareQualifierRanges(s);
  p.lumaDecisions = PrepareRangeDecisions(p.luma, RangeInput::kValue, 1.0f);
  p.saturationDecisions =
      PrepareRangeDecisions(p.saturation, RangeInput::kSquaredMagnitude, kSaturationScale);
  p.hueArcs = PrepareHueArcs(p.hue);
  p.thinningKeepsOne = std::isfinite(p.thinningExponent);
  return p;
}
