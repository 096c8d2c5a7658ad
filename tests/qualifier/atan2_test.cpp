// The hue's arc tangent: within 2 units in the last place of the correctly rounded result over
// 100 million random arguments of every kind and the special ones, the usual results at zeros and
// infinities, and the same bits on every SIMD target and in every row tail.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "qualifier/atan2_row.h"
#include "qualifier/atan2_single.h"
#include "simd_targets_under_test.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265358979323846f;

// Distance in representable floats; both finite or both the same infinity.
int64_t UlpDistance(float a, float b) {
  auto ordered = [](float f) {
    const int32_t bits = std::bit_cast<int32_t>(f);
    return bits < 0 ? static_cast<int64_t>(INT32_MIN) - bits : static_cast<int64_t>(bits);
  };
  const int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

// The correctly rounded result, from double precision (its error is far below a float's ulp).
float Reference(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

struct WorstCase {
  int64_t ulps = 0;
  float y = 0.0f, x = 0.0f;
};

void Check(float y, float x, WorstCase& worst) {
  const float got = Atan2Single(y, x);
  const float want = Reference(y, x);
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << y << ", " << x;
    return;
  }
  const int64_t ulps = UlpDistance(got, want);
  if (ulps > worst.ulps) worst = {ulps, y, x};
}

std::vector<float> SpecialValues() {
  std::vector<float> values;
  for (float v : {0.0f, 1.0f, kInf, std::numeric_limits<float>::quiet_NaN(),
                  std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                  std::numeric_limits<float>::max(), 1e-30f, 1e30f, 0.5f, 0.41421356f, 2.4142137f,
                  0.70710677f, 3e-39f, 1.0000001f, 0.99999994f}) {
    values.push_back(v);
    values.push_back(-v);
  }
  return values;
}

// A float with the bits of f moved by steps representable values (across zero as well).
float Nudge(float f, int32_t steps) {
  const int32_t bits = std::bit_cast<int32_t>(f);
  return std::bit_cast<float>(bits + (bits < 0 ? -steps : steps));
}

TEST(Atan2Single, WithinTwoUlpsOfTheCorrectlyRoundedResult) {
  const std::vector<float> specials = SpecialValues();
  WorstCase specialWorst;
  for (float y : specials) {
    for (float x : specials) Check(y, x, specialWorst);
  }
  EXPECT_LE(specialWorst.ulps, 2) << "atan2(" << specialWorst.y << ", " << specialWorst.x << ")";

  std::mt19937 rng(20261231);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_int_distribution<uint32_t> subnormalBits(0, 0x007FFFFFu);
  std::uniform_int_distribution<int32_t> steps(-64, 64);
  std::uniform_real_distribution<float> chroma(-1.0f, 1.0f);
  std::uniform_real_distribution<float> exponent(-40.0f, 40.0f);
  std::uniform_real_distribution<float> axisExponent(12.0f, 150.0f);
  auto sign = [&] { return bits(rng) & 1u ? -1.0f : 1.0f; };
  // Ratios at the edges of the argument's three intervals, and the diagonal itself.
  constexpr float kRatioEdges[] = {1.0f, 2.0f, 0.5f, 0.5465f, 0.54630249f, 0.41421356f, 2.4142137f};
  struct Region {
    const char* name;
    std::function<std::pair<float, float>()> draw;
  };
  const Region regions[] = {
      // Every exponent and sign, subnormals, infinities and NaNs.
      {"any bits",
       [&] {
         return std::pair{std::bit_cast<float>(bits(rng)), std::bit_cast<float>(bits(rng))};
       }},
      // The chroma plane the hue comes from.
      {"chroma plane",
       [&] {
         return std::pair{chroma(rng), chroma(rng)};
       }},
      // Ratios from tiny to huge.
      {"ratios",
       [&] {
         return std::pair{chroma(rng) * std::exp2(exponent(rng)), chroma(rng)};
       }},
      // Close to either axis, on both sides of it.
      {"near the axes",
       [&] {
         const float a = std::bit_cast<float>(bits(rng) & 0x7FFFFFFFu) * sign();
         float b = a * std::exp2(-axisExponent(rng)) * sign();
         if (!std::isfinite(a)) b = chroma(rng);
         return bits(rng) & 1u ? std::pair{a, b} : std::pair{b, a};
       }},
      // |y| close to |x| times an interval edge, a few representable values either side.
      {"interval edges",
       [&] {
         const float x = chroma(rng) * std::exp2(exponent(rng) * 3.0f);
         const float ratio = kRatioEdges[bits(rng) % std::size(kRatioEdges)];
         return std::pair{Nudge(x * ratio, steps(rng)) * sign(), x};
       }},
      // Subnormal against subnormal, and against the smallest normals.
      {"subnormals",
       [&] {
         const float a = std::bit_cast<float>(subnormalBits(rng)) * sign();
         const float b = bits(rng) & 1u ? std::bit_cast<float>(subnormalBits(rng)) * sign()
                                        : chroma(rng) * 0x1p-120f;
         return bits(rng) & 1u ? std::pair{a, b} : std::pair{b, a};
       }},
  };
  constexpr int kPerRegion = 17'000'000;
  int64_t overall = 0;
  for (const Region& region : regions) {
    WorstCase worst;
    for (int i = 0; i < kPerRegion; ++i) {
      const auto [y, x] = region.draw();
      Check(y, x, worst);
    }
    EXPECT_LE(worst.ulps, 2) << region.name << ": atan2(" << worst.y << ", " << worst.x << ")";
    std::printf("%-16s worst %lld ulp at atan2(%a, %a)\n", region.name,
                static_cast<long long>(worst.ulps), worst.y, worst.x);
    overall = std::max(overall, worst.ulps);
  }
  RecordProperty("worst_ulps", static_cast<int>(std::max(overall, specialWorst.ulps)));
}

TEST(Atan2Single, ZerosAndInfinitiesFollowTheQuadrantRules) {
  struct Case {
    float y, x, want;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},           {-0.0f, 0.0f, -0.0f},       {0.0f, -0.0f, kPi},
      {-0.0f, -0.0f, -kPi},         {0.0f, -1.0f, kPi},         {-0.0f, -1.0f, -kPi},
      {1.0f, 0.0f, kPi / 2},        {-1.0f, -0.0f, -kPi / 2},   {kInf, 1.0f, kPi / 2},
      {1.0f, kInf, 0.0f},           {1.0f, -kInf, kPi},         {-1.0f, -kInf, -kPi},
      {kInf, kInf, kPi / 4},        {kInf, -kInf, 3 * kPi / 4}, {-kInf, kInf, -kPi / 4},
      {-kInf, -kInf, -3 * kPi / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "atan2(" << c.y << ", " << c.x << ")");
    const float got = Atan2Single(c.y, c.x);
    EXPECT_LE(UlpDistance(got, c.want), 1) << got;
    EXPECT_EQ(std::signbit(got), std::signbit(c.want));
  }
  EXPECT_TRUE(std::isnan(Atan2Single(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
  EXPECT_TRUE(std::isnan(Atan2Single(1.0f, std::numeric_limits<float>::quiet_NaN())));
}

TEST(Atan2Row, EveryTargetAndTailGivesTheSingleLaneBits) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_real_distribution<float> chroma(-1.0f, 1.0f);
  const std::vector<float> specials = SpecialValues();
  std::vector<float> y, x;
  for (float a : specials) {
    for (float b : specials) {
      y.push_back(a);
      x.push_back(b);
    }
  }
  for (int i = 0; i < 20000; ++i) {
    y.push_back(i % 2 ? chroma(rng) : std::bit_cast<float>(bits(rng)));
    x.push_back(i % 3 ? chroma(rng) : std::bit_cast<float>(bits(rng)));
  }
  std::vector<uint32_t> want(y.size());
  for (size_t i = 0; i < y.size(); ++i) want[i] = std::bit_cast<uint32_t>(Atan2Single(y[i], x[i]));
  for (const NamedSimdTarget& target : SimdTargetsUnderTest()) {
    SCOPED_TRACE(target.name);
    const Atan2RowFunction row = Atan2RowFor(target.target);
    // Lengths that leave every possible tail, at every offset into the data.
    for (int32_t length : {1, 3, 4, 5, 7, 8, 9, 15, 17, 31, static_cast<int32_t>(y.size())}) {
      for (size_t start = 0; start + static_cast<size_t>(length) <= y.size();
           start += static_cast<size_t>(length) * 37 + 1) {
        std::vector<float> got(static_cast<size_t>(length));
        row(y.data() + start, x.data() + start, length, got.data());
        for (size_t i = 0; i < got.size(); ++i) {
          const uint32_t gotBits = std::bit_cast<uint32_t>(got[i]);
          if (gotBits != want[start + i]) {
            ADD_FAILURE() << "atan2(" << y[start + i] << ", " << x[start + i] << "): " << got[i]
                          << " at length " << length;
            return;
          }
        }
      }
    }
  }
}

}  // namespace
