// Every entry of the kernel table against a plain, unspecialised reading of the mask procedure,
// on a grid of pixels and settings. The reference divides where the kernels use the reciprocal
// estimate: results that went through no estimate must match to the bit, the others must lie in
// the interval that the estimate's error bound allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_settings.h"
#include "settings_builder.h"

namespace {

// Relative error bound of the estimate, and what one estimated ramp may add to a membership.
constexpr double kRcpBound = 1.5 / 4096.0;
// A ramp is a quotient between 0 and 1, so the estimate's relative error is at most that large in
// absolute terms too. The extra 2e-7 leaves room for single-precision rounding around the
// division.
constexpr float kRampError = static_cast<float>(kRcpBound) + 2e-7f;

// NaN fails both comparisons and comes back unchanged, as does -0.
float Clamp(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Brings a hue edge back onto one turn: 1.25 gives 0.25 and -0.1 gives 0.9. Exactly 1 stays 1, so
// an edge at the top of the scale is not moved to the bottom.
float Fold(float v) {
  if (v > 1.0f) return v - std::trunc(v);
  if (v < 0.0f) return v - std::trunc(v) + 1.0f;
  return v;
}

// The power estimate written out from its description; 0 below its lower limit.
float Power(float x, float p) {
  if (std::fabs(p - 1.0f) < 0x1p-17f) return x;
  // Zero has no logarithm, so it leaves before its bits are read as one.
  if (x == 0.0f) return x;
  // Read as an integer, the bits are the exponent field followed by the mantissa; scaled by 2^-23
  // and less 127 they give a rough base-2 logarithm. For 0.5 that is exactly 126 - 127 = -1.
  float l = static_cast<float>(std::bit_cast<int32_t>(x));
  l = l * 0x1p-23f;
  l = l - 127.0f;
  const float f = l - std::floor(l);
  // f - f * f vanishes at whole powers of two, so those pass uncorrected, and the values between
  // them are lifted towards the true curve.
  const float lg = (f - f * f) * std::bit_cast<float>(0x3EB17679u) + l;
  const float y = lg * p;
  const float g = y - std::floor(y);
  // The way back from logarithm to bit pattern, with a correction of the same shape. For 0.5
  // squared, y is -2 and g is 0, so z is 125 * 2^23, the pattern of 0.25.
  const float z = (y + 127.0f - (g - g * g) * std::bit_cast<float>(0x3EADEE78u)) * 8388608.0f;
  if (z < 0.0f) return 0.0f;
  return std::bit_cast<float>(static_cast<int32_t>(z));
}

// The flag travels with the value so that GeneralMask can choose between a bit-exact comparison
// and an interval.
struct Membership {
  float value;
  bool estimated;  // a ramp division decided the value
};

// Membership of x for outer start a, start s, end e and outer end d: 1 on the plateau, otherwise
// the higher of the ramp rising from a to s and the one falling from e to d.
Membership Range(float a, float s, float e, float d, float x, bool circular) {
  const float eps = std::bit_cast<float>(0x358637BDu);
  // Distance from an edge up to the value. On the hue circle 0.05 seen from 0.9 is -0.85 + 1 =
  // 0.15; on a straight scale it stays negative and fails the ramp checks below.
  auto rise = [circular](float value, float from) {
    float r = value - from;
    if (circular && r < 0.0f) r = r + 1.0f;
    return r;
  };
  // A folded outer edge can lie above its threshold: from 0.9 to 0.1 the width is -0.8 + 1 = 0.2.
  auto width = [](float from, float to) {
    float w = to - from;
    if (w < 0.0f) w = w + 1.0f;
    return w;
  };
  const float span = e - s;
  bool plateau = false;
  // A range of almost no width has no plateau. A value exactly on the end still reaches 1 through
  // the falling ramp, where c is 0, provided that ramp has a width.
  if (e >= s && span < eps) {
    plateau = false;
  } else if (s > e && s - e < eps) {
    // An end a hair below the start is a reversed range that covers practically the whole scale,
    // so everything is selected.
    plateau = true;
  } else if (circular) {
    // For 0.9..0.1 the span is -0.8 + 1 = 0.2; hue 0.05 lies 0.15 past the start and is on the
    // plateau.
    plateau = rise(x, s) <= (span < 0.0f ? span + 1.0f : span);
  } else if (s <= e) {
    plateau = x >= s && x <= e;
  } else if (s > e) {
    // A reversed range selects both ends of the scale. The condition is spelled out because a NaN
    // threshold fails both orderings and must leave plateau false.
    plateau = x >= s || x <= e;
  }
  if (plateau) return {1.0f, false};

  bool estimated = false;
  float r = 0.0f;
  const float w1 = width(a, s);
  const float h = rise(x, a);
  // The strict upper bound also keeps a ramp of zero width from being divided by.
  if (h >= 0.0f && h < w1) {
    r = h / w1;
    estimated = true;
  }
  if (r >= 1.0f) return {1.0f, estimated};
  float f = 0.0f;
  const float w2 = width(e, d);
  const float c = rise(x, e);
  if (c >= 0.0f && c < w2) {
    f = 1.0f - c / w2;
    estimated = true;
  }
  return {Clamp(std::max(r, f)), estimated};
}

// The general procedure with the six switches as plain run-time flags.
struct Expectation {
  float value;      // with exact divisions
  bool estimated;   // the kernel's value went through the estimate
  float low, high;  // the interval the estimate allows
};

// Bits 0 to 2 of the variant switch modes on, while bits 3 to 5 leave a channel out. Alongside the
// mask it carries the interval that the estimates permit through each later step.
Expectation GeneralMask(int variant, float y, float u, float v, const QualifierSettings& s) {
  const bool invertMask = variant & 1, thinning = variant & 2, invertEach = variant & 4;
  const bool hue = !(variant & 8), saturation = !(variant & 16), luma = !(variant & 32);

  float product = 1.0f;
  float error = 0.0f;
  bool estimated = false;
  // Inverting a membership keeps the size of its error, and the other factors are at most 1, so
  // the errors of the estimated ramps simply add up in the product.
  auto take = [&](Membership m) {
    float value = m.value;
    if (invertEach) value = Clamp(1.0f - value);
    if (m.estimated) {
      estimated = true;
      error += kRampError;
    }
    return value;
  };
  // A channel that is left out keeps the factor 1 and is not inverted; inverting it would turn the
  // whole mask to 0.
  float ml = 1.0f, ms = 1.0f, mh = 1.0f;
  if (luma) {
    ml = take(Range(s.lumaStartThreshold - s.lumaStartSoftness, s.lumaStartThreshold,
                    s.lumaEndThreshold, s.lumaEndThreshold + s.lumaEndSoftness, Clamp(y), false));
  }
  if (saturation) {
    const float sat = Clamp(std::sqrt(u * u + v * v) * std::bit_cast<float>(0x3FB504F3u));
    ms = take(Range(s.satStartThreshold - s.satStartSoftness, s.satStartThreshold,
                    s.satEndThreshold, s.satEndThreshold + s.satEndSoftness, sat, false));
  }
  if (hue) {
    const float c = std::bit_cast<float>(0x3F728F61u);
    const float sn = std::bit_cast<float>(0x3EA3B6E9u);
    const float py = u * -c - v * sn;
    const float px = v * c - u * sn;
    float angle = std::atan2(py, px);
    // atan2 answers from minus half a turn to half a turn; negative angles move up by one turn so
    // that hue runs from 0 to 1.
    if (angle < 0.0f) angle = angle + std::bit_cast<float>(0x40C90FDBu);
    const float h = Clamp(angle * std::bit_cast<float>(0x3E22F983u));
    // Unlike luma and saturation, hue folds its outer edges: start 0.1 with softness 0.3 begins at
    // -0.2, which becomes 0.8.
    mh = take(Range(Fold(s.hueStartThreshold - s.hueStartSoftness), s.hueStartThreshold,
                    s.hueEndThreshold, Fold(s.hueEndThreshold + s.hueEndSoftness), h, true));
  }
  // The grouping is part of the procedure: results without an estimate are compared to the bit,
  // and another order can round differently.
  product = mh * (ms * ml);
  float low = std::max(0.0f, product - error - 3e-7f);
  float high = std::min(1.0f, product + error + 3e-7f);

  if (thinning) {
    estimated = true;
    const float t = Power(10.0f, s.edgeThinning * std::bit_cast<float>(0x3C23D70Au));
    const double p = 1.0 / static_cast<double>(t);
    // The power falls with its exponent and rises with its base, for bases in 0..1.
    const float pLow = static_cast<float>(p * (1.0 - kRcpBound));
    const float pHigh = static_cast<float>(p * (1.0 + kRcpBound));
    const float value = Power(product, static_cast<float>(p));
    // The lower end takes the larger exponent because a base below 1 shrinks as the exponent
    // grows. The factors near 1 allow for rounding inside the power.
    low = Power(low, pHigh) * (1.0f - 1e-6f);
    high = std::min(1.0f, Power(high, pLow) * (1.0f + 1e-6f));
    product = value;
  }
  if (invertMask) {
    product = 1.0f - product;
    // Inversion swaps the ends: 0.2..0.3 becomes 0.7..0.8. The new low is held aside because high
    // is overwritten before low is set.
    const float invertedLow = 1.0f - high;
    high = 1.0f - low;
    low = invertedLow;
  }
  return {product, estimated, low, high};
}

struct RangeSet {
  std::string name;
  QualifierSettings settings;
};

// Each range lists start softness, start, end and end softness. The sets are chosen to reach the
// different branches of Range, including reversed, zero-width and nearly full ranges.
std::vector<RangeSet> RangeSets() {
  return {
      {"soft ranges", QualifierBuilder()
                          .Hue({0.1f, 0.2f, 0.5f, 0.15f})
                          .Saturation({0.1f, 0.2f, 0.7f, 0.2f})
                          .Luma({0.2f, 0.3f, 0.8f, 0.1f})},
      {"reversed ranges", QualifierBuilder()
                              .Hue({0.1f, 0.9f, 0.1f, 0.2f})
                              .Saturation({0.05f, 0.6f, 0.3f, 0.1f})
                              .Luma({0.1f, 0.8f, 0.2f, 0.1f})},
      {"hard edges", QualifierBuilder()
                         .Hue({0.0f, 0.3f, 0.7f, 0.0f})
                         .Saturation({0.0f, 0.25f, 0.75f, 0.0f})
                         .Luma({0.0f, 0.5f, 1.0f, 0.0f})},
      {"full ranges", QualifierBuilder()
                          .Hue({0.0f, 0.0f, 1.0f, 0.0f})
                          .Saturation({0.0f, 0.0f, 1.0f, 0.0f})
                          .Luma({0.0f, 0.0f, 1.0f, 0.0f})},
      {"peaks", QualifierBuilder()
                    .Hue({0.1f, 0.5f, 0.5f, 0.1f})
                    .Saturation({0.1f, 0.5f, 0.5f, 0.1f})
                    .Luma({0.1f, 0.5f, 0.5f, 0.1f})},
      {"outer edges beyond the scale", QualifierBuilder()
                                           .Hue({0.3f, 0.1f, 0.95f, 0.2f})
                                           .Saturation({0.5f, 0.3f, 0.9f, 0.4f})
                                           .Luma({0.5f, 0.3f, 0.7f, 0.6f})},
      {"end just below start", QualifierBuilder()
                                   .Hue({0.0f, 0.5f, 0.4999997f, 0.0f})
                                   .Saturation({0.1f, 0.5f, 0.4999997f, 0.1f})
                                   .Luma({0.0f, 0.5f, 0.4999997f, 0.0f})},
      {"subnormal ramp widths", QualifierBuilder()
                                    .Hue({1e-39f, 2e-39f, 0.6f, 1e-39f})
                                    .Saturation({1e-39f, 2e-39f, 0.6f, 0.0f})
                                    .Luma({1e-39f, 2e-39f, 0.6f, 0.0f})},
  };
}

// Eight range sets, four thinnings, 64 variants and 13 * 10 * 10 pixels make 2,662,400
// comparisons.
TEST(QualifierKernelTable, EveryEntryFollowsTheGeneralProcedure) {
  const std::vector<float> lumas = {-0.1f, 0.0f,  1e-39f, 0.1f,  0.25f, 0.3f, 0.45f,
                                    0.5f,  0.62f, 0.8f,   0.97f, 1.0f,  1.2f};
  const std::vector<float> chromas = {-0.6f, -0.5f, -0.3f, -0.1f, 0.0f,
                                      0.07f, 0.2f,  0.35f, 0.5f,  0.6f};
  // Edge thinning values whose exponent stays clear of 1, where the power returns its base.
  const std::vector<float> thinnings = {-100.0f, -40.0f, 50.0f, 100.0f};

  int failures = 0;
  int64_t exactCount = 0;
  int64_t estimatedCount = 0;
  for (const RangeSet& set : RangeSets()) {
    for (const float thinning : thinnings) {
      QualifierSettings s = set.settings;
      s.edgeThinning = thinning;
      for (int variant = 0; variant < 64; ++variant) {
        const QualifierKernel kernel = QualifierKernelTable[static_cast<size_t>(variant)];
        for (const float y : lumas) {
          for (const float u : chromas) {
            for (const float v : chromas) {
              const float got = kernel(&y, &u, &v, &s);
              const Expectation want = GeneralMask(variant, y, u, v, s);
              // NaN fails these comparisons, so it is reported even where the reference has no
              // exact value to offer.
              const bool inRange = got >= 0.0f && got <= 1.0f;
              const bool matches = want.estimated ? (got >= want.low && got <= want.high)
                                                  : std::bit_cast<uint32_t>(got) ==
                                                        std::bit_cast<uint32_t>(want.value);
              (want.estimated ? estimatedCount : exactCount) += 1;
              // The counter advances on mismatches alone, since && stops before it otherwise. The
              // first 20 are printed in full, and the total is checked at the end.
              if ((!inRange || !matches) && ++failures <= 20) {
                ADD_FAILURE() << "entry " << variant << ", " << set.name << ", edge thinning "
                              << thinning << ", Y " << y << " U " << u << " V " << v << ": kernel "
                              << got << ", procedure " << want.value
                              << (want.estimated ? " within [" : " exactly [") << want.low << ", "
                              << want.high << "]";
              }
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
  // The grid reaches both kinds of result.
  EXPECT_GT(exactCount, 0);
  EXPECT_GT(estimatedCount, 0);
}

}  // namespace
