// Membership of a hue in the qualifier's hue range; the outer edges are folded onto the circle.
#pragma once

#include "qualifier/clamp_unit.h"
#include "qualifier/invert_membership.h"
#include "qualifier/qualifier_settings.h"
#include "qualifier/range_membership.h"
#include "qualifier/scalar_lanes.h"
#include "qualifier/wrap_unit.h"

// Builds the hue range and evaluates one hue against it on a single scalar lane; the outer edges
// pass through WrapUnit while the thresholds go in as given, so an outer start can lie above its
// threshold: 0.05 - 0.1 = -0.05 becomes 0.95.
inline PreparedRange PrepareHueRange(const QualifierSettings& settings) {
  const float outerStart = WrapUnit(settings.hueStartThreshold - settings.hueStartSoftness);
  const float outerEnd = WrapUnit(settings.hueEndThreshold + settings.hueEndSoftness);
  return PrepareRange(outerStart, settings.hueStartThreshold, settings.hueEndThreshold, outerEnd,
                      true);
}

// Prepares the range anew on each call, where PrepareQualifierRanges keeps it for reuse.
inline float HueMembership(float hue, const QualifierSettings& settings) {
  return ClampUnit(RangeMembershipLanes<ScalarLanes<float>, true>(PrepareHueRange(settings), hue));
}

inline float InvertedHueMembership(float hue, const QualifierSettings& settings) {
  return InvertMembership(HueMembership(hue, settings));
}
