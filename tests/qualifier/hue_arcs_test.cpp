// The hue arcs place a chroma direction inside the plateau, outside both ramps, or nowhere (the
// full procedure decides), a margin away from every edge; ranges off the circle have no arcs.
#include "qualifier/hue_arcs.h"

#include <gtest/gtest.h>

#include <limits>

#include "hue_chroma.h"
#include "qualifier/channel_values.h"
#include "qualifier/prepared_qualifier.h"
#include "qualifier/scalar_lanes.h"
#include "settings_builder.h"

namespace {

using L = ScalarLanes<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// kNowhere is not an error: it means the arcs give no answer for this direction.
enum class Place { kPlateau, kOutside, kNowhere };

// Takes the path from a hue to a verdict: chroma, rotated coordinates, the check that the arcs
// apply, then membership in each arc. A refused vector and one lying on neither arc both give
// kNowhere. Lying on both is reported as a failure, since the arcs must be disjoint.
Place PlaceOf(const PreparedQualifier& p, double hue, double magnitude) {
  const HueChroma c = ChromaAtHue(hue, magnitude);
  const float x = HueRotatedXLanes<L>(c.u, c.v);
  const float y = HueRotatedYLanes<L>(c.u, c.v);
  if (!HueArcsApplyLanes<L>(x, y)) return Place::kNowhere;
  const bool inside = OnHueArcLanes<L>(p.hueArcs.plateau, x, y);
  const bool outside = OnHueArcLanes<L>(p.hueArcs.outside, x, y);
  EXPECT_FALSE(inside && outside) << "hue " << hue;
  return inside ? Place::kPlateau : outside ? Place::kOutside : Place::kNowhere;
}

// Hues are in turns. A range reads softness, start, end, softness, so the seam range has outer
// edges at 0.9 - 0.05 = 0.85 and 0.1 + 0.05 = 0.15.
TEST(HueArcs, PlaceDirectionsAMarginAwayFromEveryEdge) {
  struct Case {
    const char* name;
    QualifierRange hue;
    double at;
    double magnitude;
    Place want;
  };
  // Ramps 0.85 .. 0.9 and 0.1 .. 0.15 around a plateau across the seam.
  const QualifierRange seam{0.05f, 0.9f, 0.1f, 0.05f};
  // A plateau of more than half a turn, its outer edges on 0 and 1.
  const QualifierRange wide{0.1f, 0.1f, 0.9f, 0.1f};
  // Offsets of 2e-5 from an edge must be decided, while 1e-6 must not. The wide range has outer
  // edges meeting at hue 0, which leaves no outside there. "Every value" leaves a gap of only 3e-7
  // between end and start, and a hue within it still counts as plateau. The ramps round the circle
  // span 0.4 + 0.3 + 0.4 = 1.1 turns, so they overlap and hue 0.85 lies on a ramp.
  const Case cases[] = {
      {"on the seam", seam, 0.0, 0.3, Place::kPlateau},
      {"just inside the start", seam, 0.9 + 2e-5, 0.3, Place::kPlateau},
      {"just inside the end", seam, 0.1 - 2e-5, 0.3, Place::kPlateau},
      {"on the start", seam, 0.9, 0.3, Place::kNowhere},
      {"within the margin", seam, 0.9 + 1e-6, 0.3, Place::kNowhere},
      {"on a ramp", seam, 0.12, 0.3, Place::kNowhere},
      {"opposite", seam, 0.5, 0.3, Place::kOutside},
      {"just past the outer end", seam, 0.15 + 2e-5, 0.3, Place::kOutside},
      {"just before the outer start", seam, 0.85 - 2e-5, 0.3, Place::kOutside},
      {"faint chroma", seam, 0.5, 1e-17, Place::kOutside},
      {"tiny chroma", seam, 0.5, 1e-20, Place::kNowhere},
      {"huge chroma", seam, 0.5, 1e20, Place::kNowhere},
      {"wide plateau, opposite its middle", wide, 0.0, 0.3, Place::kNowhere},
      {"wide plateau, middle", wide, 0.5, 0.3, Place::kPlateau},
      {"wide plateau, near its end", wide, 0.9 - 2e-5, 0.3, Place::kPlateau},
      {"every value", {0.0f, 0.5f, 0.4999997f, 0.0f}, 0.5, 0.3, Place::kPlateau},
      {"every value, behind the start",
       {0.0f, 0.5f, 0.4999997f, 0.0f},
       0.4999999,
       0.3,
       Place::kPlateau},
      {"a peak has no plateau", {0.1f, 0.4f, 0.4f, 0.1f}, 0.4, 0.3, Place::kNowhere},
      {"a peak's outside", {0.1f, 0.4f, 0.4f, 0.1f}, 0.9, 0.3, Place::kOutside},
      {"ramps round the circle", {0.4f, 0.2f, 0.5f, 0.4f}, 0.85, 0.3, Place::kNowhere},
      {"thresholds off the circle", {0.1f, -0.25f, 1.25f, 0.1f}, 0.5, 0.3, Place::kNowhere},
      {"NaN threshold", {0.1f, kNaN, 0.5f, 0.1f}, 0.3, 0.3, Place::kNowhere},
  };
  for (const Case& c : cases) {
    // Each case prepares its own qualifier, because the arcs are read from the prepared form and
    // not from the range itself.
    const PreparedQualifier p = PrepareQualifier(QualifierBuilder().Hue(c.hue).Build());
    EXPECT_EQ(PlaceOf(p, c.at, c.magnitude), c.want) << c.name;
  }
}

}  // namespace
