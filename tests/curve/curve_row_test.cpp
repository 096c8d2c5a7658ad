// The row evaluation of the curve on every SIMD target against EvaluateCurve, bit for bit: many
// random curves (ascending, with equal X values, and unordered ones that stay scalar), values
// inside and outside the points, on the points, NaN and infinities, rows of every tail length.
#include "curve/curve_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "curve/curve_row_table.h"
#include "qualifier/sixth_in_double.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "simd/simd_target.h"
#include "simd_targets_under_test.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

enum class Order { kAscending, kWithTies, kUnordered };

struct Curve {
  float x[16] = {};
  float y[16] = {};
  float y2[16] = {};
  size_t used = 0;
};

Curve RandomCurve(Order order, std::mt19937& rng) {
  std::uniform_int_distribution<int> count(1, 16);
  std::uniform_real_distribution<float> position(-20.0f, 280.0f);
  std::uniform_real_distribution<float> level(-40.0f, 300.0f);
  std::uniform_int_distribution<int> pick(0, 3);
  Curve c;
  const int n = count(rng);
  for (int i = 0; i < n; ++i) {
    c.x[i] = position(rng);
    // End points at black or white choose the other straight-line rules.
    const int p = pick(rng);
    c.y[i] = p == 0 ? 0.0f : (p == 1 ? 255.0f : level(rng));
  }
  if (order != Order::kUnordered) std::sort(c.x, c.x + n);
  if (order == Order::kWithTies && n >= 2) {
    std::uniform_int_distribution<int> at(1, n - 1);
    for (int k = 0; k < 3; ++k) {
      const int i = at(rng);
      c.x[i] = c.x[i - 1];
    }
  }
  // The last point must not be the origin, or it would be out of use.
  if (c.x[n - 1] == 0.0f && c.y[n - 1] == 0.0f) c.y[n - 1] = 1.0f;
  const LumaCurveFilterRenderer renderer;
  RenderSettings settings{};
  settings.curveX = c.x;
  settings.curveY = c.y;
  settings.pointCount = 16;
  int32_t used = 0;
  renderer.CountCurvePoints(&settings, &used);
  c.used = static_cast<size_t>(used);
  renderer.PrepareCurveSpline(c.x, c.y, c.used, c.y2);
  return c;
}

std::vector<float> ValuesFor(const Curve& c, std::mt19937& rng) {
  std::uniform_real_distribution<float> anywhere(-300.0f, 600.0f);
  std::vector<float> values{kNaN, kInf, -kInf, 0.0f, -0.0f, 1e-40f, 255.0f, 3e38f, -3e38f};
  for (size_t i = 0; i < c.used; ++i) {
    values.push_back(c.x[i]);
    values.push_back(std::nextafter(c.x[i], kInf));
    values.push_back(std::nextafter(c.x[i], -kInf));
  }
  while (values.size() < 300) values.push_back(anywhere(rng));
  std::shuffle(values.begin(), values.end(), rng);
  return values;
}

TEST(CurveRow, EveryTargetMatchesEvaluateCurve) {
  std::mt19937 rng(31);
  const LumaCurveFilterRenderer renderer;
  for (Order order : {Order::kAscending, Order::kWithTies, Order::kUnordered}) {
    for (int k = 0; k < 300; ++k) {
      const Curve c = RandomCurve(order, rng);
      const CurveRowTable table = PrepareCurveRowTable(c.x, c.y, c.y2, c.used);
      const std::vector<float> values = ValuesFor(c, rng);
      std::vector<float> want(values.size());
      for (size_t i = 0; i < values.size(); ++i) {
        want[i] = renderer.EvaluateCurve(c.x, c.y, c.y2, c.used, values[i]);
      }
      for (const auto& [name, target] : SimdTargetsUnderTest()) {
        const CurveRowFunction row = CurveRowFor(target);
        for (int32_t length : {static_cast<int32_t>(values.size()), 1, 3, 5, 7, 9, 13}) {
          std::vector<float> got(static_cast<size_t>(length));
          row(renderer, table, values.data(), length, got.data());
          for (size_t i = 0; i < got.size(); ++i) {
            if (std::bit_cast<uint32_t>(got[i]) != std::bit_cast<uint32_t>(want[i])) {
              ADD_FAILURE() << "order " << static_cast<int>(order) << ", curve " << k << ", target "
                            << name << ", value " << values[i] << ": " << got[i] << " instead of "
                            << want[i];
              return;
            }
          }
        }
      }
    }
  }
}

// The lanes take the spline's sixth as two products; they must give the division's bits for every
// float. Every significand of one binade (the products scale exactly with the exponent), then a
// stride through all bit patterns for the other binades, subnormals, infinities and NaNs.
TEST(CurveRow, SixthOfFloatHasTheBitsOfTheDivision) {
  const auto check = [](uint32_t bits) {
    const double x = std::bit_cast<float>(bits);
    const double want = x / 6.0;
    const double got = SixthOfFloat(x);
    if (std::bit_cast<uint64_t>(got) == std::bit_cast<uint64_t>(want)) return true;
    ADD_FAILURE() << "float bits " << std::hex << bits << ": " << got << " instead of " << want;
    return false;
  };
  for (uint32_t bits = 0x3f800000u; bits < 0x40000000u; ++bits) {
    if (!check(bits) || !check(bits | 0x80000000u)) return;
  }
  for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 251) {
    if (!check(static_cast<uint32_t>(bits))) return;
  }
  for (uint32_t bits : {0x00000000u, 0x80000000u, 0x7f800000u, 0xff800000u, 0x7fc00000u,
                        0xffc00001u, 0x7f800001u, 0x00000001u, 0x7f7fffffu}) {
    if (!check(bits)) return;
  }
}

TEST(CurveRowTable, CountsOnlyCurvesWhoseXNeverDecreases) {
  const float y[3] = {10.0f, 20.0f, 30.0f};
  const float y2[3] = {};
  struct Case {
    float x[3];
    size_t used;
    bool countable;
  };
  const Case cases[] = {
      {{0.0f, 100.0f, 200.0f}, 3, true},  {{0.0f, 100.0f, 100.0f}, 3, true},
      {{0.0f, 200.0f, 100.0f}, 3, false}, {{0.0f, kNaN, 100.0f}, 3, false},
      {{50.0f, 0.0f, 0.0f}, 1, true},     {{0.0f, 0.0f, 0.0f}, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrepareCurveRowTable(c.x, y, y2, c.used).countable, c.countable)
        << c.x[0] << ", " << c.x[1] << ", " << c.x[2] << " (" << c.used << " used)";
  }
  float many[20] = {};
  for (int i = 0; i < 20; ++i) many[i] = static_cast<float>(i);
  float manyY[20] = {};
  EXPECT_FALSE(PrepareCurveRowTable(many, manyY, manyY, 20).countable);
}

}  // namespace
