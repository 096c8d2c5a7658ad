// The once-per-frame kernel choice: which settings set which of the six variant bits.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_settings.h"
#include "settings_builder.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The expected numbers are sums of bits: 1 inverts the mask, 2 thins edges, 4 inverts each
// channel, and 8, 16 and 32 mark hue, saturation and luma as full range. A channel that limits
// therefore lowers the index: 56 - 16 = 40 when only saturation does.
TEST(SelectQualifierKernel, VariantIndexFollowsTheSettings) {
  struct Case {
    std::string name;
    std::function<void(QualifierSettings&)> change;
    int expected;
  };
  // Each case is one change to settings that select everything, 8 + 16 + 32 = 56. The near-limit
  // pairs pin the tolerance for a full saturation range: an end of 0.999999 still counts as 1,
  // 0.99999 does not. NaN has to land on the side that does the work, so it never drops a channel
  // or the thinning.
  const std::vector<Case> cases = {
      {"everything selected", [](QualifierSettings&) {}, 56},
      {"invert the mask", [](QualifierSettings& s) { s.invertMode = kInvertMask; }, 57},
      {"invert each channel", [](QualifierSettings& s) { s.invertMode = kInvertLimitColor; }, 60},
      {"invert mode 0 acts as none", [](QualifierSettings& s) { s.invertMode = 0; }, 56},
      {"invert mode 4 acts as none", [](QualifierSettings& s) { s.invertMode = 4; }, 56},
      {"edge thinning -0 is off", [](QualifierSettings& s) { s.edgeThinning = -0.0f; }, 56},
      {"tiny edge thinning is on", [](QualifierSettings& s) { s.edgeThinning = 1e-30f; }, 58},
      {"NaN edge thinning is on", [](QualifierSettings& s) { s.edgeThinning = kNaN; }, 58},
      {"hue takes part", [](QualifierSettings& s) { s.hueFullRange = 0; }, 48},
      {"sat end 0.999999 is full", [](QualifierSettings& s) { s.satEndThreshold = 0.999999f; }, 56},
      {"sat end 0.99999 limits", [](QualifierSettings& s) { s.satEndThreshold = 0.99999f; }, 40},
      {"sat start 0.000001 is full", [](QualifierSettings& s) { s.satStartThreshold = 0.000001f; },
       56},
      {"sat start 0.00001 limits", [](QualifierSettings& s) { s.satStartThreshold = 0.00001f; },
       40},
      {"sat start softness limits", [](QualifierSettings& s) { s.satStartSoftness = 0.01f; }, 40},
      {"sat end softness limits", [](QualifierSettings& s) { s.satEndSoftness = 0.01f; }, 40},
      {"NaN keeps saturation limiting", [](QualifierSettings& s) { s.satStartSoftness = kNaN; },
       40},
      {"luma limits, saturation still full",
       [](QualifierSettings& s) { s.lumaStartThreshold = 0.2f; }, 24},
      {"NaN keeps luma limiting", [](QualifierSettings& s) { s.lumaEndThreshold = kNaN; }, 24},
      {"all channels, all modes",
       [](QualifierSettings& s) {
         // All three full-range bits are cleared, leaving 2 for the thinning and 1 for the
         // inverted mask. The negative amount shows that thinning is on for either sign.
         s.hueFullRange = 0;
         s.satEndThreshold = 0.5f;
         s.lumaStartSoftness = 0.1f;
         s.edgeThinning = -20.0f;
         s.invertMode = kInvertMask;
       },
       3},
      {"soften and the hue fields are not read",
       [](QualifierSettings& s) {
         // None of these may move the index from 56; for hue, hueFullRange alone decides, even
         // with thresholds that would limit.
         s.soften = 50.0f;
         s.softenSigmaX = 70.0f;
         s.softenSigmaY = 70.0f;
         s.hueStartSoftness = 0.3f;
         s.hueStartThreshold = 0.4f;
         s.hueEndSoftness = 0.2f;
         s.hueEndThreshold = 0.6f;
       },
       56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each case, so one case's change cannot carry over into the next.
    QualifierSettings s = QualifierBuilder();
    c.change(s);
    EXPECT_EQ(SelectQualifierKernelIndex(&s), c.expected);
    // Ties the two functions together: the returned pointer must be the table entry at the index
    // just checked, so reordering the table without the bits is caught.
    EXPECT_EQ(SelectQualifierKernel(&s), QualifierKernelTable[static_cast<size_t>(c.expected)]);
  }
}

TEST(SelectQualifierKernel, EverySelectedKernelIsATableEntry) {
  for (const QualifierKernel kernel : QualifierKernelTable) EXPECT_NE(kernel, nullptr);
  // Without settings the choice is the kernel that selects everything and reads nothing.
  EXPECT_EQ(SelectQualifierKernelIndex(nullptr), 56);
  const float y = 0.5f;
  const float u = 0.1f;
  const float v = -0.2f;
  // The settings pointer is null in the call as well, so kernel 56 must return full membership
  // without dereferencing it.
  EXPECT_EQ(SelectQualifierKernel(nullptr)(&y, &u, &v, nullptr), 1.0f);
}

}  // namespace
