// The parts of a mask kernel: channel values, range and hue memberships, the folding of hue
// edges, the power and reciprocal estimates, and the three modes.
#include "qualifier/qualifier_kernel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qualifier/channel_values.h"
#include "qualifier/clamp_unit.h"
#include "qualifier/fast_pow.h"
#include "qualifier/hue_membership.h"
#include "qualifier/qualifier_settings.h"
#include "qualifier/range_membership.h"
#include "qualifier/reciprocal_estimate.h"
#include "qualifier/wrap_unit.h"
#include "settings_builder.h"

namespace {

// The reciprocal estimate's relative error bound; results through it are checked within a
// little more than that, never to the last bit.
constexpr float kRcpBound = 1.5f / 4096.0f;
// The bound is about 3.7e-4; the rest absorbs the rounding of decimal edges such as 0.95 + 0.1.
constexpr float kRcpTolerance = 1e-3f;
// Two units in the last place near 1, for results computed without any estimate.
constexpr float kTwoUlps = 1.2e-7f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The index is a sum of bits: 1 inverts the mask, 2 thins edges, 4 inverts each channel, and 8, 16
// and 32 leave out hue, saturation and luma. The kernel reads the pixel through pointers to this
// function's parameters, which live until it returns.
float Kernel(int index, float y, float u, float v, const QualifierSettings& s) {
  return QualifierKernelTable[static_cast<size_t>(index)](&y, &u, &v, &s);
}

TEST(ChannelValues, LumaSaturationAndAxisHues) {
  EXPECT_EQ(LumaValue(-0.1f), 0.0f);
  EXPECT_EQ(LumaValue(1.2f), 1.0f);
  EXPECT_EQ(LumaValue(0.3f), 0.3f);

  struct Case {
    std::string name;
    float u, v, saturation, hue;
  };
  // A hue of -1 marks a case that checks saturation alone. The four axis hues lie a quarter turn
  // apart: from positive V at 0.9482 a quarter turn more passes the seam and lands on negative U
  // at 0.1982.
  const std::vector<Case> cases = {
      {"grey", 0.0f, 0.0f, 0.0f, 0.0f},
      {"positive V axis", 0.0f, 0.5f, 0.70710677f, 0.9481997f},
      {"negative U axis", -0.5f, 0.0f, 0.70710677f, 0.1981997f},
      {"negative V axis", 0.0f, -0.5f, 0.70710677f, 0.4481997f},
      {"positive U axis", 0.5f, 0.0f, 0.70710677f, 0.6981997f},
      {"saturation just below 1", 0.5f, 0.5f, 0.99999994f, -1.0f},
      {"saturation clamped", 0.6f, 0.6f, 1.0f, -1.0f},
      {"saturation of 0.6 on U", 0.6f, 0.0f, 0.8485281f, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(SaturationValue(c.u, c.v), c.saturation, kTwoUlps);
    if (c.hue >= 0.0f) {
      EXPECT_NEAR(HueValue(c.u, c.v), c.hue, kTwoUlps);
    }
  }
  // The seam: this direction is hue 0, which is also hue 1.
  const float seam = HueValue(-0.31975487f, 0.9475003f);
  // Rounding may put the angle on either side of the seam, so a result near 0 and one near 1 are
  // equally right.
  EXPECT_TRUE(seam < 1e-6f || seam > 1.0f - 1e-6f) << seam;
}

// The ends are not symmetric: -1 folds to 1 while 2 folds to 0, and 0 and 1 themselves stay put.
// Folding 1 to 0 would collapse a full hue range of 0..1 into an empty one.
TEST(WrapUnit, FoldsOntoTheCircleKeepingZeroAndOne) {
  struct Case {
    float in, out;
  };
  for (const Case c : std::vector<Case>{{0.0f, 0.0f},
                                        {1.0f, 1.0f},
                                        {0.4f, 0.4f},
                                        {-0.1f, 0.9f},
                                        {-1.0f, 1.0f},
                                        {1.25f, 0.25f},
                                        {2.0f, 0.0f},
                                        {-2.5f, 0.5f}}) {
    EXPECT_EQ(WrapUnit(c.in), c.out) << "WrapUnit(" << c.in << ")";
  }
}

// The lane clamp (minimum and maximum instructions) keeps ClampUnit's bits: NaN of either sign
// and -0 pass through, everything outside 0..1 lands on its end.
TEST(ClampUnit, LanesKeepTheBitsOfTheComparisons) {
  const float inf = std::numeric_limits<float>::infinity();
  // Besides the special values, the list holds the smallest subnormals around 0 and the direct
  // neighbours of 1, where a wrong comparison would first show.
  for (const float v : {kNaN, -kNaN, -inf, -2.0f, -0x1p-149f, -0.0f, 0.0f, 0x1p-149f, 0.5f,
                        std::nextafter(1.0f, 0.0f), 1.0f, std::nextafter(1.0f, 2.0f), inf}) {
    // Bits are compared because NaN is unequal to itself and -0 equals 0 as floats; a plain
    // comparison would fail on the first and miss the second.
    EXPECT_EQ(std::bit_cast<uint32_t>(ClampUnitLanes<ScalarLanes<float>>(v)),
              std::bit_cast<uint32_t>(ClampUnit(v)))
        << v;
  }
}

TEST(FastPow, ReferenceResultsAndLimits) {
  struct Case {
    float x, p, expected;
  };
  // The expected values are the estimate's own results, not the true powers: the square root of 10
  // is about 3.16228, yet 3.1619873 is required. An exponent of 1 + 2^-18 counts as 1 and returns
  // the base untouched.
  const std::vector<Case> cases = {
      {10.0f, 0.5f, 3.1619873f},     {10.0f, -1.0f, 0.10073185f}, {0.5f, 2.0f, 0.25f},
      {0.25f, 0.5f, 0.5f},           {0.5f, 0.1f, 0.93471527f},   {10.0f, 1.0f, 10.0f},
      {0.3f, 1.0f + 0x1p-18f, 0.3f}, {0.0f, 3.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FastPow(c.x, c.p), c.expected) << "FastPow(" << c.x << ", " << c.p << ")";
  }
  // The bits of 1 give a logarithm of exactly 0, so the exponent has no influence. Edge thinning
  // relies on this to keep fully selected pixels at 1.
  for (float p : {-3.0f, 0.0f, 0.1f, 0.5f, 2.0f, 10.0f}) {
    EXPECT_EQ(FastPow(1.0f, p), 1.0f) << "FastPow(1, " << p << ")";
  }
  // Below its lower limit the estimate answers 0 instead of a meaningless pattern.
  EXPECT_EQ(FastPow(1e-4f, 10.0f), 0.0f);
  // The sweep crosses the lower limit, which for exponent 10 lies near x = 1.5e-4, where the
  // logarithm times 10 falls to about -127. Results on both sides must be tiny and not negative;
  // NaN would fail as well.
  for (float x = 1e-7f; x < 1e-3f; x *= 1.01f) {
    for (float p : {9.9f, 10.0f}) {
      const float r = FastPow(x, p);
      ASSERT_TRUE(r >= 0.0f && r <= 1e-3f) << "FastPow(" << x << ", " << p << ") = " << r;
    }
  }
  // The true power, 1e50, is beyond the largest float.
  EXPECT_EQ(FastPow(10.0f, 50.0f), std::numeric_limits<float>::infinity());
}

TEST(ReciprocalEstimate, WithinItsErrorBound) {
  // The limits keep both w and its reciprocal within the normal floats, so the bound can hold over
  // the whole sweep.
  for (float w = 1e-35f; w < 1e35f; w *= 1.0007f) {
    for (float signedW : {w, -w}) {
      // The product is formed in double, which holds the product of two floats exactly, so the
      // check adds no rounding of its own to the error it measures.
      const double relative =
          std::fabs(static_cast<double>(ReciprocalEstimate(signedW)) * signedW - 1.0);
      ASSERT_LE(relative, kRcpBound) << "w = " << signedW;
    }
  }
}

// Cases with tolerance 0 are decided without a ramp or must come out exact; the others pass
// through the reciprocal estimate.
TEST(RangeMembership, PlateausRampsAndWrapping) {
  struct Case {
    std::string name;
    bool hue;
    float startSoftness, start, end, endSoftness;
    float value, expected, tolerance;
  };
  // The rising ramp starts at 0.5 - 0.1 = 0.4, so 0.45 gives 0.05 / 0.1 = 0.5. For the hue start
  // that folds, 0.1 - 0.2 = -0.1 becomes 0.9, and hue 0.95 gives 0.05 / 0.2 = 0.25.
  const std::vector<Case> cases = {
      {"hard start, below", false, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {"hard start, at", false, 0.0f, 0.5f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f},
      {"hard start, top", false, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f},
      {"grey outside a range above 0", false, 0.0f, 0.2f, 0.6f, 0.0f, 0.0f, 0.0f, 0.0f},
      {"grey on a reversed range's plateau", false, 0.0f, 0.6f, 0.3f, 0.0f, 0.0f, 1.0f, 0.0f},
      {"rising ramp", false, 0.1f, 0.5f, 0.95f, 0.1f, 0.45f, 0.5f, kRcpTolerance},
      {"falling ramp", false, 0.1f, 0.5f, 0.95f, 0.1f, 0.97f, 0.8f, kRcpTolerance},
      {"falling ramp at the top", false, 0.1f, 0.5f, 0.95f, 0.1f, 1.0f, 0.5f, kRcpTolerance},
      {"outside both ramps", false, 0.1f, 0.5f, 0.95f, 0.1f, 0.0f, 0.0f, kRcpTolerance},
      {"outer start below 0, at 0", false, 0.5f, 0.3f, 0.7f, 0.0f, 0.0f, 0.4f, kRcpTolerance},
      {"outer start below 0, at 0.1", false, 0.5f, 0.3f, 0.7f, 0.0f, 0.1f, 0.6f, kRcpTolerance},
      {"reversed, above the start", false, 0.0f, 0.8f, 0.2f, 0.0f, 0.9f, 1.0f, 0.0f},
      {"reversed, below the end", false, 0.0f, 0.8f, 0.2f, 0.0f, 0.1f, 1.0f, 0.0f},
      {"reversed, between", false, 0.0f, 0.8f, 0.2f, 0.0f, 0.5f, 0.0f, 0.0f},
      {"reversed, rising ramp", false, 0.1f, 0.8f, 0.2f, 0.1f, 0.75f, 0.5f, kRcpTolerance},
      {"reversed, falling ramp", false, 0.1f, 0.8f, 0.2f, 0.1f, 0.25f, 0.5f, kRcpTolerance},
      {"peak at the threshold", false, 0.1f, 0.5f, 0.5f, 0.1f, 0.5f, 1.0f, 0.0f},
      {"peak, below", false, 0.1f, 0.5f, 0.5f, 0.1f, 0.45f, 0.5f, kRcpTolerance},
      {"peak, above", false, 0.1f, 0.5f, 0.5f, 0.1f, 0.55f, 0.5f, kRcpTolerance},
      {"end just below start, 0", false, 0.0f, 0.5f, 0.4999997f, 0.0f, 0.0f, 1.0f, 0.0f},
      {"end just below start, 0.45", false, 0.0f, 0.5f, 0.4999997f, 0.0f, 0.45f, 1.0f, 0.0f},
      {"end just below start, 0.9", false, 0.0f, 0.5f, 0.4999997f, 0.0f, 0.9f, 1.0f, 0.0f},
      {"NaN start bounds no plateau", false, 0.0f, kNaN, 0.5f, 0.0f, 0.2f, 0.0f, 0.0f},
      {"NaN end bounds no plateau", false, 0.0f, 0.5f, kNaN, 0.0f, 0.7f, 0.0f, 0.0f},
      {"hue wraps, 0.95", true, 0.0f, 0.9f, 0.1f, 0.0f, 0.95f, 1.0f, 0.0f},
      {"hue wraps, 0.05", true, 0.0f, 0.9f, 0.1f, 0.0f, 0.05f, 1.0f, 0.0f},
      {"hue wraps, 0", true, 0.0f, 0.9f, 0.1f, 0.0f, 0.0f, 1.0f, 0.0f},
      {"hue wraps, 1", true, 0.0f, 0.9f, 0.1f, 0.0f, 1.0f, 1.0f, 0.0f},
      {"hue wraps, 0.5", true, 0.0f, 0.9f, 0.1f, 0.0f, 0.5f, 0.0f, 0.0f},
      {"hue outer start folds, 0.95", true, 0.2f, 0.1f, 0.3f, 0.0f, 0.95f, 0.25f, kRcpTolerance},
      {"hue outer start folds, 0", true, 0.2f, 0.1f, 0.3f, 0.0f, 0.0f, 0.5f, kRcpTolerance},
      {"hue outer start folds, 1", true, 0.2f, 0.1f, 0.3f, 0.0f, 1.0f, 0.5f, kRcpTolerance},
      {"hue outer start folds, 0.9", true, 0.2f, 0.1f, 0.3f, 0.0f, 0.9f, 0.0f, 0.0f},
      {"hue outer end folds", true, 0.0f, 0.5f, 0.95f, 0.1f, 0.02f, 0.3f, kRcpTolerance},
      {"hue peak", true, 0.1f, 0.5f, 0.5f, 0.1f, 0.5f, 1.0f, 0.0f},
      {"hue peak, below", true, 0.1f, 0.5f, 0.5f, 0.1f, 0.45f, 0.5f, kRcpTolerance},
      {"hue end just below start", true, 0.0f, 0.5f, 0.4999997f, 0.0f, 0.2f, 1.0f, 0.0f},
      // A softness of a full turn folds the outer edge back onto its threshold, give or take
      // the rounding of threshold + 1 in single precision.
      {"hue end softness 1 from end 0: the outer end stays 1, a full-turn ramp", true, 0.0f, 0.8f,
       0.0f, 1.0f, 0.25f, 0.75f, kRcpTolerance},
      {"hue end softness 1 folds exactly onto end 0.5: no ramp", true, 0.0f, 0.3f, 0.5f, 1.0f,
       0.75f, 0.0f, 0.0f},
      {"hue end softness 1 folds just below end 0.3: a full-turn ramp", true, 0.0f, 0.1f, 0.3f,
       1.0f, 0.8f, 0.5f, kRcpTolerance},
      {"hue start softness 1 folds exactly onto start 0.5: no ramp", true, 1.0f, 0.5f, 0.7f, 0.0f,
       0.25f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float m;
    if (c.hue) {
      // HueMembership is handed the settings and folds the outer edges itself, so the case's
      // softness goes in as it stands.
      const QualifierSettings s =
          QualifierBuilder().Hue({c.startSoftness, c.start, c.end, c.endSoftness});
      m = HueMembership(c.value, s);
      // The inverted form must equal 1 minus the plain one, clamped, without any tolerance, also
      // on ramps where m itself is an estimate.
      EXPECT_EQ(InvertedHueMembership(c.value, s), std::fmin(1.0f, std::fmax(0.0f, 1.0f - m)));
    } else {
      // Here the caller works out the outer edges and they are not folded: start 0.3 with softness
      // 0.5 begins at -0.2, so value 0 already has 0.2 / 0.5 = 0.4.
      m = RangeMembership(c.start - c.startSoftness, c.start, c.end, c.end + c.endSoftness, c.value,
                          false);
    }
    EXPECT_NEAR(m, c.expected, c.tolerance);
    // Needed beside the tolerance, which would let a result slightly below 0 or above 1 pass.
    EXPECT_TRUE(m >= 0.0f && m <= 1.0f) << m;
  }
}

// A ramp whose width is a subnormal number must not turn into NaN through the estimate.
TEST(RangeMembership, SubnormalRampWidthsStayInRange) {
  // This is below the smallest normal float, about 1.2e-38, and its reciprocal is beyond the
  // largest one. An infinite reciprocal times a rise of 0 would be NaN.
  const float tiny = 1e-39f;
  // The value sits on the outer start, so the rise is exactly 0 and the ramp has a subnormal
  // width.
  EXPECT_EQ(RangeMembership(tiny, 2.0f * tiny, 0.5f, 0.5f, tiny, false), 0.0f);
  // Start and end coincide, leaving no plateau; the peak must come from the falling ramp at
  // distance 0.
  const float atPeak = RangeMembership(0.0f, tiny, tiny, 2.0f * tiny, tiny, false);
  EXPECT_EQ(atPeak, 1.0f);
  // Halfway up such a ramp no particular value is required, just one within 0..1.
  const float inside = RangeMembership(tiny, 3.0f * tiny, 0.5f, 0.5f, 2.0f * tiny, false);
  EXPECT_TRUE(inside >= 0.0f && inside <= 1.0f) << inside;
}

// Hue range 0.1..0.3 with a soft start, saturation and luma full: the modes act on the hue alone.
QualifierSettings HueOnlySettings() { return QualifierBuilder().Hue({0.2f, 0.1f, 0.3f, 0.0f}); }

// If the factor 1 of a channel that is left out were inverted as well, it would become 0 and clear
// the mask.
TEST(QualifierKernel, ChannelInversionLeavesFullChannelsOut) {
  const QualifierSettings s = HueOnlySettings();
  const int hueOnly = 16 | 32;
  for (const auto& [u, v] : std::vector<std::pair<float, float>>{
           {-0.5f, 0.0f}, {0.0f, 0.5f}, {0.0f, -0.5f}, {0.2f, 0.1f}}) {
    SCOPED_TRACE(testing::Message() << "U " << u << ", V " << v);
    const float membership = HueMembership(HueValue(u, v), s);
    EXPECT_EQ(Kernel(hueOnly, 0.5f, u, v, s), membership);
    // The other two factors are exactly 1, so the inverted mask can be required to equal 1 minus
    // the membership without tolerance.
    EXPECT_EQ(Kernel(hueOnly | 4, 0.5f, u, v, s), 1.0f - membership);
  }
  // Negative U has hue 0.198, on the plateau, so inversion gives 0.
  EXPECT_EQ(Kernel(hueOnly | 4, 0.5f, -0.5f, 0.0f, s), 0.0f);
  // Positive V has hue 0.9482, on the ramp whose start folds from -0.1 to 0.9: (0.9482 - 0.9) /
  // 0.2 is about 0.24, leaving 0.76 after inversion.
  EXPECT_NEAR(Kernel(hueOnly | 4, 0.5f, 0.0f, 0.5f, s), 1.0f - (0.9481997f - 0.9f) / 0.2f,
              kRcpTolerance);
}

// Luma range 0.5..0.95 with start softness 0.1, saturation full, hue left out.
QualifierSettings LumaOnlySettings(float edgeThinning) {
  return QualifierBuilder().Luma({0.1f, 0.5f, 0.95f, 0.0f}).EdgeThinning(edgeThinning);
}

TEST(QualifierKernel, EdgeThinningAndMaskInversion) {
  const int lumaOnly = 8 | 16;
  const int thin = lumaOnly | 2;
  // The power must leave 0 and 1 as they are whether thinning is negative or positive. Luma 0 lies
  // below the ramp, which starts at 0.4, and 0.7 lies on the plateau.
  for (float thinning : {-100.0f, -30.0f, 50.0f, 100.0f}) {
    SCOPED_TRACE(testing::Message() << "edge thinning " << thinning);
    const QualifierSettings s = LumaOnlySettings(thinning);
    EXPECT_EQ(Kernel(thin, 0.0f, 0.0f, 0.0f, s), 0.0f);
    EXPECT_EQ(Kernel(thin, 0.7f, 0.0f, 0.0f, s), 1.0f);
    EXPECT_EQ(Kernel(thin | 1, 0.0f, 0.0f, 0.0f, s), 1.0f);
    EXPECT_EQ(Kernel(thin | 1, 0.7f, 0.0f, 0.0f, s), 0.0f);
  }
  const QualifierSettings half = LumaOnlySettings(50.0f);
  // Thinning 50 gives 10 to the power 0.5. The mask is raised to the reciprocal of that, about
  // 0.316.
  EXPECT_EQ(FastPow(10.0f, half.edgeThinning * 0.01f), 3.1619873f);
  const float halfMask = Kernel(lumaOnly, 0.45f, 0.0f, 0.0f, half);
  EXPECT_NEAR(halfMask, 0.5f, kRcpTolerance);
  // A mask of 0.5 to the power 0.316 is about 0.803; the power estimate gives about 0.805, hence
  // the wider tolerance.
  EXPECT_NEAR(Kernel(thin, 0.45f, 0.0f, 0.0f, half), 0.805f, 0.005f);

  // Bit 0 alone: 1 minus the mask, 0.25 becoming 0.75.
  const float quarter = Kernel(lumaOnly, 0.425f, 0.0f, 0.0f, half);
  EXPECT_NEAR(quarter, 0.25f, kRcpTolerance);
  // The kernel's own result is subtracted instead of 0.25, so the estimate's error cancels and
  // equality can be exact.
  EXPECT_EQ(Kernel(lumaOnly | 1, 0.425f, 0.0f, 0.0f, half), 1.0f - quarter);
}

// Every kernel with two or three channels, in each of the eight mode combinations, is the product
// hue × (saturation × luma) of its single-channel kernels' memberships, then the power and the
// inversion, to the bit. The pixels have every membership strictly between 0 and 1, where the
// order of a three-way product shows in the last bits.
TEST(QualifierKernel, MembershipsMultiplyAsHueTimesSaturationTimesLuma) {
  constexpr int kNoHue = 8, kNoSaturation = 16, kNoLuma = 32;
  // Narrow plateaus between wide ramps leave many pixels with fractional memberships: hue, for
  // one, has ramps over 0.2..0.5 and 0.6..0.9.
  const QualifierSettings s = QualifierBuilder()
                                  .Hue({0.3f, 0.5f, 0.6f, 0.3f})
                                  .Saturation({0.4f, 0.5f, 0.6f, 0.3f})
                                  .Luma({0.3f, 0.4f, 0.6f, 0.3f})
                                  .EdgeThinning(30.0f);
  struct Pixel {
    float y, u, v;
  };
  auto fractional = [](float m) { return m > 0.0f && m < 1.0f; };
  std::vector<Pixel> pixels;
  for (const float y : {0.15f, 0.3f, 0.35f, 0.7f, 0.85f}) {
    for (float u = -0.4f; u <= 0.4f; u += 0.05f) {
      for (float v = -0.4f; v <= 0.4f; v += 0.05f) {
        // Each index leaves two channels out, so the three calls give the luma, saturation and hue
        // memberships one at a time. A membership of 0 or 1 would make the order of multiplication
        // invisible.
        if (fractional(Kernel(kNoHue | kNoSaturation, y, u, v, s)) &&
            fractional(Kernel(kNoHue | kNoLuma, y, u, v, s)) &&
            fractional(Kernel(kNoSaturation | kNoLuma, y, u, v, s))) {
          pixels.push_back({y, u, v});
        }
      }
    }
  }
  // Without enough pixels the comparisons below would pass while proving little.
  ASSERT_GT(pixels.size(), 20u);

  // The exponent goes through the same two estimates as in the kernels; an exact division would
  // differ in the last bits and break the bitwise comparison.
  const float exponent = ReciprocalEstimate(FastPow(10.0f, s.edgeThinning * 0.01f));
  for (const int channels : {0, kNoHue, kNoSaturation, kNoLuma}) {
    for (int modes = 0; modes < 8; ++modes) {
      const int index = channels | modes;
      SCOPED_TRACE(testing::Message() << "kernel " << index);
      const int invertEach = modes & 4;
      // The power comes before the inversion; swapping them would thin the inverted mask and
      // change the result.
      auto finish = [&](float mask) {
        if (modes & 2) mask = FastPow(mask, exponent);
        if (modes & 1) mask = 1.0f - mask;
        return std::bit_cast<uint32_t>(mask);
      };
      bool hueAndSaturationFirstShows = false, hueAndLumaFirstShows = false;
      for (const Pixel& p : pixels) {
        // The kernel of the one channel that `without` would leave out, or 1 when this kernel
        // leaves it out.
        auto membership = [&](int without) {
          // Clearing one bit of the three keeps that channel alone: without = 8 gives 48, the hue
          // kernel. The channel inversion bit is passed on, so the membership arrives already
          // inverted where the mode asks for it.
          const int onlyThisChannel = (kNoHue | kNoSaturation | kNoLuma) & ~without;
          // The factor stays 1 under channel inversion too, as in the kernels.
          if ((channels & without) != 0) return 1.0f;
          return Kernel(onlyThisChannel | invertEach, p.y, p.u, p.v, s);
        };
        const float ml = membership(kNoLuma);
        const float ms = membership(kNoSaturation);
        const float mh = membership(kNoHue);
        const uint32_t expected = finish(mh * (ms * ml));
        EXPECT_EQ(std::bit_cast<uint32_t>(Kernel(index, p.y, p.u, p.v, s)), expected)
            << "Y " << p.y << " U " << p.u << " V " << p.v;
        // The products themselves, before the power can round neighbouring values together.
        const uint32_t product = std::bit_cast<uint32_t>(mh * (ms * ml));
        // One differing pixel is enough to set a flag. If none differed, the bitwise check above
        // could not tell the required grouping from this one.
        hueAndSaturationFirstShows |= std::bit_cast<uint32_t>((mh * ms) * ml) != product;
        hueAndLumaFirstShows |= std::bit_cast<uint32_t>((mh * ml) * ms) != product;
      }
      // With all three channels the pixels tell the right order from both others.
      if (channels == 0) {
        // With a channel left out one factor is 1, the groupings round alike and the flags would
        // stay false, so the check is confined to all three channels.
        EXPECT_TRUE(hueAndSaturationFirstShows && hueAndLumaFirstShows);
      }
    }
  }
}

// Indices from 56 up have all three leave-out bits set, so the product is 1. Channel inversion has
// nothing to act on and 1 to a power stays 1, which leaves bit 0 to decide: even indices give 1,
// odd ones 0.
TEST(QualifierKernel, KernelsWithoutChannelsAreConstants) {
  const QualifierSettings s = LumaOnlySettings(-60.0f);
  const std::vector<std::pair<int, float>> expected = {{56, 1.0f}, {57, 0.0f}, {58, 1.0f},
                                                       {59, 0.0f}, {60, 1.0f}, {61, 0.0f},
                                                       {62, 1.0f}, {63, 0.0f}};
  for (const auto& [index, value] : expected) {
    // The lumas fall below the range, on its ramp and above it; none may influence the result.
    for (const float y : {-0.2f, 0.0f, 0.45f, 1.0f}) {
      EXPECT_EQ(Kernel(index, y, 0.3f, -0.4f, s), value) << "kernel " << index << ", Y " << y;
    }
  }
}

}  // namespace
