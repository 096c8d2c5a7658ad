// The decision bounds of the luma and saturation ranges: inputs a margin inside the plateau are
// known to give 1, inputs a margin below or above both ramps +0, everything else is worked out.
#include "qualifier/range_decisions.h"

#include <gtest/gtest.h>

#include <limits>

#include "qualifier/prepared_qualifier.h"
#include "qualifier/qualifier_constants.h"
#include "qualifier/scalar_lanes.h"
#include "settings_builder.h"

namespace {

using L = ScalarLanes<float>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// kNothing does not mean a membership of 0: the bounds leave the answer open and the membership
// has to be computed.
enum class Known { kPlateau, kZero, kNothing };

// Folds the two scalar flags into one answer. Both set would claim a membership of 1 and of 0 for
// the same input; the check reports that without ending the test, so the remaining cases still
// run.
Known KnownFor(const RangeDecisions& d, float input) {
  const RangeDecisionLanes<L> known = DecideRangeLanes<L>(d, input);
  EXPECT_FALSE(known.plateau && known.zero) << "input " << input;
  return known.plateau ? Known::kPlateau : known.zero ? Known::kZero : Known::kNothing;
}

TEST(RangeDecisions, KnowMembershipsAMarginAwayFromEveryEdge) {
  struct Case {
    const char* name;
    QualifierRange range;
    float luma;  // the saturation is probed with the squared magnitude of this saturation
    Known want;
  };
  // The fields run start softness, start, end, end softness, so the outer edges are 0.3 - 0.1 =
  // 0.2 and 0.6 + 0.1 = 0.7.
  const QualifierRange ramps{0.1f, 0.3f, 0.6f, 0.1f};  // +0 below 0.2 and above 0.7
  // The margin is bracketed from both sides: 0.19998 is 0.00002 below the outer start and known,
  // 0.199999 is only 0.000001 below and left open. A NaN edge withholds every answer tried here:
  // 0.9 lies above 0.5 + 0.1, yet stays undecided.
  const Case cases[] = {
      {"plateau", ramps, 0.45f, Known::kPlateau},
      {"just inside the start", ramps, 0.30002f, Known::kPlateau},
      {"on the start", ramps, 0.3f, Known::kNothing},
      {"on a ramp", ramps, 0.65f, Known::kNothing},
      {"below the ramps", ramps, 0.1f, Known::kZero},
      {"just below the outer start", ramps, 0.19998f, Known::kZero},
      {"within the margin of the outer start", ramps, 0.199999f, Known::kNothing},
      {"above the ramps", ramps, 0.9f, Known::kZero},
      {"zero", ramps, 0.0f, Known::kZero},
      {"one", ramps, 1.0f, Known::kZero},
      {"NaN", ramps, kNaN, Known::kNothing},
      {"a plateau to 1 holds 1", {0.1f, 0.3f, 1.0f, 0.0f}, 1.0f, Known::kPlateau},
      {"ramps beyond 1 leave nothing above", {0.1f, 0.3f, 0.6f, 0.5f}, 1.0f, Known::kNothing},
      {"a plateau from 0 holds 0", {0.0f, 0.0f, 0.5f, 0.1f}, 0.0f, Known::kPlateau},
      {"a peak has no plateau", {0.1f, 0.5f, 0.5f, 0.1f}, 0.5f, Known::kNothing},
      {"a reversed plateau has no bounds", {0.1f, 0.7f, 0.3f, 0.1f}, 0.1f, Known::kNothing},
      {"a NaN edge has no bounds", {0.1f, kNaN, 0.5f, 0.1f}, 0.9f, Known::kNothing},
  };
  for (const Case& c : cases) {
    const QualifierSettings s = QualifierBuilder().Luma(c.range).Saturation(c.range).Build();
    const PreparedQualifier p = PrepareQualifier(s);
    EXPECT_EQ(KnownFor(p.lumaDecisions, c.luma), c.want) << c.name << " (luma)";
    // The saturation decision takes a squared magnitude, so dividing by the scale and squaring
    // puts the probe at the same place in the range as the luma. NaN stays NaN on the way.
    const float v = c.luma / kSaturationScale;
    EXPECT_EQ(KnownFor(p.saturationDecisions, v * v), c.want) << c.name << " (saturation)";
  }
}

TEST(RangeDecisions, LumasBeyondTheScaleAreKnownFromTheirClampedValue) {
  const PreparedQualifier p =
      PrepareQualifier(QualifierBuilder().Luma({0.1f, 0.3f, 0.6f, 0.1f}).Build());
  // Negative lumas count as 0, below the outer start at 0.2; 7 and +infinity count as 1, above the
  // outer end at 0.7. Infinities therefore get an answer, unlike NaN.
  EXPECT_EQ(KnownFor(p.lumaDecisions, -0.5f), Known::kZero);
  EXPECT_EQ(KnownFor(p.lumaDecisions, -kInf), Known::kZero);
  EXPECT_EQ(KnownFor(p.lumaDecisions, 7.0f), Known::kZero);
  EXPECT_EQ(KnownFor(p.lumaDecisions, kInf), Known::kZero);
}

}  // namespace
