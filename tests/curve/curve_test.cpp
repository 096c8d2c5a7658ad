// The luma curve: used-point count, natural spline set-up, evaluation inside and outside the
// points, and the scratch-storage fallback.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "curve/identity_curve.h"
#include "fake_transient_block.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "settings_builder.h"

namespace {

// Exercises the curve in three renderer steps that hand results on: CountCurvePoints finds how
// many of the sixteen points are in use, PrepareCurveSpline turns those points into second
// derivatives, and EvaluateCurve maps a value from points, derivatives and count together.
// PreparedCurve runs the first two in that order, so that tests of the whole path need only
// evaluate. Other tests call a step directly with hand-made arrays to reach its refusals. The
// scratch test also drives the TransientBlocks() record, which is shared state and is reset around
// each use.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The settings refer to the curve through pointers such as curveX, so pass points that outlive the
// returned value, as the callers here do.
RenderSettings SettingsFor(const CurvePoints& curve) {
  return MakeRenderSettings(curve, kOutputModeComposite, QualifierBuilder());
}

// The frame pipeline's sequence: count, prepare, then evaluate.
struct PreparedCurve {
  CurvePoints points;
  int32_t used = 0;
  // Slots from used upwards stay 0, because the set-up writes one entry per counted point and
  // nothing at all for a count of 0.
  std::array<float, 16> secondDerivatives{};

  explicit PreparedCurve(const CurvePoints& curve) : points(curve) {
    LumaCurveFilterRenderer renderer;
    const RenderSettings settings = SettingsFor(points);
    // The results of both calls go unchecked: with no points used stays 0, the set-up refuses, and
    // Evaluate then hands its input back.
    renderer.CountCurvePoints(&settings, &used);
    renderer.PrepareCurveSpline(points.x, points.y, static_cast<size_t>(used),
                                secondDerivatives.data());
  }

  // A second renderer is enough here because all that the evaluation needs from the earlier steps
  // is passed in as arguments.
  float Evaluate(float v) const {
    LumaCurveFilterRenderer renderer;
    return renderer.EvaluateCurve(points.x, points.y, secondDerivatives.data(),
                                  static_cast<size_t>(used), v);
  }
};

TEST(CountCurvePoints, TrimsOnlyTrailingOriginPoints) {
  struct Case {
    std::string name;
    CurvePoints points;
    int32_t expected;
  };
  // Index 2 is the first slot after the two given points, so counting -0 as a set point would give
  // 3 instead of 2.
  CurvePoints negativeZero = CurveThrough({{0, 0}, {255, 255}});
  negativeZero.x[2] = -0.0f;
  negativeZero.y[2] = -0.0f;
  CurvePoints nanAtEnd = CurveThrough({{0, 0}, {255, 255}});
  nanAtEnd.x[15] = kNaN;
  CurvePoints lastPointSet = CurveThrough({{0, 0}, {255, 255}});
  lastPointSet.y[15] = 1.0f;
  // The count is the index of the last point off the origin, plus one. In the four-point case
  // {128, 64} sits at index 3, so the count is 4 and the {0, 0} at index 2 is kept. One coordinate
  // off zero is enough, as y[15] = 1 shows.
  const std::vector<Case> cases = {
      {"defaults", CurveThrough({{0, 0}, {255, 255}}), 2},
      {"all at the origin", CurveThrough({}), 0},
      {"origin point before the last used one stays",
       CurveThrough({{0, 0}, {255, 255}, {0, 0}, {128, 64}}), 4},
      {"-0 counts as the origin", negativeZero, 2},
      {"NaN is not the origin", nanAtEnd, 16},
      {"a non-origin last point keeps all", lastPointSet, 16},
      {"only point 1", CurveThrough({{100, 50}}), 1},
  };
  LumaCurveFilterRenderer renderer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderSettings settings = SettingsFor(c.points);
    // Starting at -1 makes a call that succeeds without writing fail even where 0 is expected.
    int32_t used = -1;
    EXPECT_TRUE(renderer.CountCurvePoints(&settings, &used));
    EXPECT_EQ(used, c.expected);
  }
}

TEST(CountCurvePoints, MissingArgumentsWriteNothing) {
  LumaCurveFilterRenderer renderer;
  const CurvePoints curve = CurveThrough({{0, 0}, {255, 255}});
  const RenderSettings settings = SettingsFor(curve);
  int32_t used = 99;
  EXPECT_FALSE(renderer.CountCurvePoints(nullptr, &used));
  EXPECT_EQ(used, 99);
  EXPECT_FALSE(renderer.CountCurvePoints(&settings, nullptr));

  // Settings without a curve array are a valid "no points" answer, true with 0, unlike missing
  // settings, which return false and leave the 99 in place.
  RenderSettings withoutArrays = settings;
  withoutArrays.curveX = nullptr;
  EXPECT_TRUE(renderer.CountCurvePoints(&withoutArrays, &used));
  EXPECT_EQ(used, 0);
}

TEST(PrepareCurveSpline, SecondDerivativesOfThreePointCurve) {
  // The end derivatives of a natural spline are 0, so one equation is left: the slopes are 200/128
  // = 1.5625 and 55/127 = 0.4331, and 6 * (0.4331 - 1.5625) / (2 * 255) = -0.013287.
  const PreparedCurve curve(CurveThrough({{0, 0}, {128, 200}, {255, 255}}));
  ASSERT_EQ(curve.used, 3);
  EXPECT_EQ(curve.secondDerivatives[0], 0.0f);
  EXPECT_NEAR(curve.secondDerivatives[1], -0.013287f, 5e-7f);
  EXPECT_EQ(curve.secondDerivatives[2], 0.0f);
}

// A point out of X order is passed over with second derivative 0, and the points on either side
// come out exactly as two separate natural splines.
// An uneven curve whose second derivatives and interpolated values change in their last bits when
// the set-up or the interpolation is carried wholly in single or wholly in double precision.
TEST(PrepareCurveSpline, KeepsItsMixOfPrecisionsToTheBit) {
  const PreparedCurve curve(
      CurveThrough({{0, 0}, {4, 32}, {136, 30}, {160, 18}, {213, 97}, {255, 255}}));
  ASSERT_EQ(curve.used, 6);
  const std::array<uint32_t, 6> secondDerivatives = {0x00000000u, 0xBE5BD3DCu, 0x3D9FD179u,
                                                     0x3D387265u, 0x3D72573Au, 0x00000000u};
  // Bit patterns are compared because a float comparison with a tolerance would hide a change of
  // precision in the last place.
  for (size_t i = 0; i < secondDerivatives.size(); ++i) {
    EXPECT_EQ(std::bit_cast<uint32_t>(curve.secondDerivatives[i]), secondDerivatives[i])
        << "point " << i;
  }
  // All three inputs fall in the wide interval from X 4 to 136, where the second derivatives at
  // both ends weigh heavily: the results rise far above the end values 32 and 30.
  const std::array<std::pair<float, uint32_t>, 3> mapped = {
      {{15.0f, 0x42D0B601u}, {55.0f, 0x43433E1Fu}, {95.0f, 0x42F73251u}}};
  for (const auto& [input, bits] : mapped) {
    EXPECT_EQ(std::bit_cast<uint32_t>(curve.Evaluate(input)), bits) << "input " << input;
  }
}

TEST(PrepareCurveSpline, RestartsAfterPassedOverPoints) {
  LumaCurveFilterRenderer renderer;
  // X steps back from 128 to 100 at index 3. Points 0 to 2 and points 3 to 6 are each in order,
  // which is why the arrays are split there below.
  const std::array<float, 7> x = {0, 64, 128, 100, 160, 200, 255};
  const std::array<float, 7> y = {0, 100, 128, 10, 50, 200, 255};
  std::array<float, 7> whole{};
  ASSERT_TRUE(renderer.PrepareCurveSpline(x.data(), y.data(), 7, whole.data()));

  std::array<float, 3> left{};
  ASSERT_TRUE(renderer.PrepareCurveSpline(x.data(), y.data(), 3, left.data()));
  std::array<float, 4> right{};
  ASSERT_TRUE(renderer.PrepareCurveSpline(x.data() + 3, y.data() + 3, 4, right.data()));

  // Without these two checks a set-up that wrote only zeros would pass the comparisons. Point 1
  // really bends: its slopes are 100/64 and 28/64.
  EXPECT_NE(left[1], 0.0f);
  EXPECT_NE(right[1], 0.0f);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(whole[i], left[i]) << "point " << i;
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(whole[3 + i], right[i]) << "point " << 3 + i;
}

TEST(PrepareCurveSpline, FewPointsAndMissingArguments) {
  LumaCurveFilterRenderer renderer;
  const std::array<float, 2> x = {10, 200};
  const std::array<float, 2> y = {40, 90};
  // NaN marks slots that were not written: a count of 1 must set the first slot and leave the
  // second, while two points get 0 at both ends and so a straight line.
  std::array<float, 2> y2 = {kNaN, kNaN};
  ASSERT_TRUE(renderer.PrepareCurveSpline(x.data(), y.data(), 1, y2.data()));
  EXPECT_EQ(y2[0], 0.0f);
  EXPECT_TRUE(std::isnan(y2[1]));
  ASSERT_TRUE(renderer.PrepareCurveSpline(x.data(), y.data(), 2, y2.data()));
  EXPECT_EQ(y2[0], 0.0f);
  EXPECT_EQ(y2[1], 0.0f);

  std::array<float, 2> untouched = {kNaN, kNaN};
  EXPECT_FALSE(renderer.PrepareCurveSpline(x.data(), y.data(), 0, untouched.data()));
  EXPECT_FALSE(renderer.PrepareCurveSpline(nullptr, y.data(), 2, untouched.data()));
  EXPECT_FALSE(renderer.PrepareCurveSpline(x.data(), nullptr, 2, untouched.data()));
  EXPECT_FALSE(renderer.PrepareCurveSpline(x.data(), y.data(), 2, nullptr));
  EXPECT_TRUE(std::isnan(untouched[0]) && std::isnan(untouched[1]));
}

// Counts above the sixteen points the render uses borrow their scratch; when the loan is refused
// the curve is linear between the points rather than read from unset values.
TEST(PrepareCurveSpline, ScratchBeyondSixteenPointsIsBorrowed) {
  LumaCurveFilterRenderer renderer;
  // Twenty points exceed the built-in sixteen. X rises by 13 from 0 to 247 and Y jumps about, so
  // the derivatives are not trivially zero.
  std::vector<float> x(20);
  std::vector<float> y(20);
  for (size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<float>(i) * 13.0f;
    y[i] = static_cast<float>((i * i) % 7) * 30.0f;
  }

  ResetTransientBlocks();
  std::vector<float> y2(20, kNaN);
  EXPECT_TRUE(renderer.PrepareCurveSpline(x.data(), y.data(), 20, y2.data()));
  EXPECT_EQ(TransientBlocks().loans, 1);
  EXPECT_EQ(TransientBlocks().returns, 1);
  // The loan is 80 bytes, one 4-byte float for each of the 20 points.
  EXPECT_EQ(TransientBlocks().sizes, std::vector<uint64_t>{80});
  for (float v : y2) EXPECT_TRUE(std::isfinite(v));

  ResetTransientBlocks();
  TransientBlocks().refuse = true;
  // Refilling with NaN proves that the refused call itself writes the zeros, although it returns
  // false.
  std::fill(y2.begin(), y2.end(), kNaN);
  EXPECT_FALSE(renderer.PrepareCurveSpline(x.data(), y.data(), 20, y2.data()));
  EXPECT_EQ(TransientBlocks().loans, 0);
  for (float v : y2) EXPECT_EQ(v, 0.0f);
  // Halfway between points 5 and 6 on a straight line.
  EXPECT_FLOAT_EQ(renderer.EvaluateCurve(x.data(), y.data(), y2.data(), 20, 71.5f),
                  (y[5] + y[6]) / 2.0f);
  // This also clears the refusal, which would otherwise carry over into whatever borrows next.
  ResetTransientBlocks();

  // Sixteen is the largest count that needs no loan.
  std::array<float, 16> small{};
  EXPECT_TRUE(renderer.PrepareCurveSpline(x.data(), y.data(), 16, small.data()));
  EXPECT_EQ(TransientBlocks().loans, 0);
}

TEST(EvaluateCurve, MapsInputsByTheStatedRules) {
  struct Case {
    std::string name;
    CurvePoints points;
    float input;
    float expected;
    float tolerance;
  };
  const CurvePoints identity = CurveThrough({{0, 0}, {255, 255}});
  const CurvePoints inverse = CurveThrough({{0, 255}, {255, 0}});
  const CurvePoints lifted = CurveThrough({{0, 0}, {128, 200}, {255, 255}});
  const CurvePoints single = CurveThrough({{100, 50}});
  // X falls back to 0 at the third point, so the last point, at X 128, is not the one with the
  // largest X.
  const CurvePoints unordered = CurveThrough({{0, 0}, {255, 255}, {0, 0}, {128, 64}});
  const CurvePoints equalLast = CurveThrough({{0, 0}, {100, 50}, {200, 80}, {200, 90}});
  // Inputs that are exact in float give exact results wherever only the end rules apply; inside
  // the points the identity is exact to a rounding of the linear blend.
  const float kRounding = 3e-5f;
  // The expected spline values are written to three decimals, so the tolerance only has to cover
  // their rounding.
  const float kFigures = 5e-4f;
  // Outside the points the result is flat at the end point's Y, plus any distance beyond 0 or 255:
  // a single {100, 50} maps 150 to 50 and 300 to 50 + 45 = 95. An end point at black or white
  // continues at a slope instead: {20, 0} maps 10 to -10, and the inverse maps -10 to 265. The end
  // rule wins over the interval search, so the unordered curve maps 200 to 64 although 0 to 255
  // contains it. Zero-width intervals hand the input back.
  const std::vector<Case> cases = {
      {"identity inside", identity, 100.0f, 100.0f, kRounding},
      {"identity at 0", identity, 0.0f, 0.0f, 0.0f},
      {"identity at 255", identity, 255.0f, 255.0f, 0.0f},
      {"identity below black", identity, -10.0f, -10.0f, 0.0f},
      {"identity above white", identity, 300.0f, 300.0f, 0.0f},
      {"no points", CurveThrough({}), 77.0f, 77.0f, 0.0f},
      {"no points below black", CurveThrough({}), -3.0f, -3.0f, 0.0f},
      {"inverse below black", inverse, -10.0f, 265.0f, 0.0f},
      {"inverse above white", inverse, 300.0f, -45.0f, 0.0f},
      {"inverse inside", inverse, 100.0f, 155.0f, kRounding},
      {"spline at 64", lifted, 64.0f, 113.606f, kFigures},
      {"spline at a point", lifted, 128.0f, 200.0f, 0.0f},
      {"spline at 192", lifted, 192.0f, 241.075f, kFigures},
      {"single point below", single, 0.0f, 50.0f, 0.0f},
      {"single point above", single, 150.0f, 50.0f, 0.0f},
      {"single point above white", single, 300.0f, 95.0f, 0.0f},
      {"single point below black", single, -5.0f, 45.0f, 0.0f},
      {"single point at its X", single, 100.0f, 100.0f, 0.0f},
      {"first point at black", CurveThrough({{20, 0}, {255, 255}}), 10.0f, -10.0f, 0.0f},
      {"last point at white", CurveThrough({{0, 0}, {200, 255}}), 230.0f, 285.0f, 0.0f},
      {"first point flat", CurveThrough({{20, 30}, {255, 255}}), 10.0f, 30.0f, 0.0f},
      {"first point below black", CurveThrough({{20, 30}, {255, 255}}), -5.0f, 25.0f, 0.0f},
      {"last point flat", CurveThrough({{0, 0}, {200, 180}}), 230.0f, 180.0f, 0.0f},
      {"last point above white", CurveThrough({{0, 0}, {200, 180}}), 300.0f, 225.0f, 0.0f},
      {"unordered, first interval", unordered, 100.0f, 100.0f, kRounding},
      {"unordered, above the last", unordered, 200.0f, 64.0f, 0.0f},
      {"zero-width interval of two", CurveThrough({{100, 50}, {100, 80}}), 100.0f, 100.0f, 0.0f},
      {"zero-width last interval", equalLast, 200.0f, 200.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PreparedCurve curve(c.points);
    EXPECT_NEAR(curve.Evaluate(c.input), c.expected, c.tolerance);
  }
}

TEST(EvaluateCurve, IdentityHoldsAcrossTheRange) {
  const PreparedCurve curve(CurveThrough({{0, 0}, {255, 255}}));
  // The step lands mostly between whole numbers and runs past both ends. Floats from 128 to 256
  // are about 1.5e-5 apart, so the tolerance allows one step there; above 256 the match must be
  // exact.
  for (float v = -20.0f; v <= 275.0f; v += 0.37f) {
    ASSERT_NEAR(curve.Evaluate(v), v, 3e-5f) << "input " << v;
  }
}

TEST(EvaluateCurve, MissingInputsGiveTheIdentity) {
  LumaCurveFilterRenderer renderer;
  // The inverse curve would map 10 to 245, so a result of 10 can only come from the fallback.
  const CurvePoints curve = CurveThrough({{0, 255}, {255, 0}});
  const std::array<float, 16> y2{};
  EXPECT_EQ(renderer.EvaluateCurve(nullptr, curve.y, y2.data(), 2, 10.0f), 10.0f);
  EXPECT_EQ(renderer.EvaluateCurve(curve.x, nullptr, y2.data(), 2, 10.0f), 10.0f);
  EXPECT_EQ(renderer.EvaluateCurve(curve.x, curve.y, nullptr, 2, 10.0f), 10.0f);
  EXPECT_EQ(renderer.EvaluateCurve(curve.x, curve.y, y2.data(), 0, 10.0f), 10.0f);
  EXPECT_TRUE(std::isnan(renderer.EvaluateCurve(curve.x, curve.y, y2.data(), 2, kNaN)));
  // The 1.0 must survive, since interpolation with no points reports false rather than storing the
  // input.
  float result = 1.0f;
  EXPECT_FALSE(renderer.InterpolateCurveSpline(curve.x, curve.y, y2.data(), 2, 10.0f, nullptr));
  EXPECT_FALSE(renderer.InterpolateCurveSpline(curve.x, curve.y, y2.data(), 0, 10.0f, &result));
  EXPECT_EQ(result, 1.0f);
}

// Only curves that hand every value back: points on the diagonal from black to white in
// increasing X, or none. Anything else may change a pixel and is worked in full.
TEST(IsIdentityCurve, OnlyTheDiagonalFromBlackToWhite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> points;
    bool identity;
  };
  // Being on the diagonal is not enough. {10, 10} as first point would map 5 to 10, and {200, 200}
  // as last would map 230 to 200, because the ends are flat there.
  const std::vector<Case> cases = {
      {"black to white", {{0, 0}, {255, 255}}, true},
      {"points between", {{0, 0}, {0.5f, 0.5f}, {100, 100}, {255, 255}}, true},
      {"no points", {}, true},
      {"a point off the diagonal", {{0, 0}, {100, 101}, {255, 255}}, false},
      {"starting above black, flat below it", {{10, 10}, {255, 255}}, false},
      {"ending below white, flat above it", {{0, 0}, {200, 200}}, false},
      {"out of order", {{0, 0}, {200, 200}, {100, 100}, {255, 255}}, false},
      {"two points at one X", {{0, 0}, {100, 100}, {100, 100}, {255, 255}}, false},
      {"NaN", {{0, 0}, {nan, nan}, {255, 255}}, false},
      {"one point", {{0, 0}}, false},
  };
  for (const Case& c : cases) {
    // An empty vector may give a null data() pointer, so a count of 0 has to be accepted whatever
    // the pointers are; null with a count of 2 is refused below.
    std::vector<float> x, y;
    for (const auto& [px, py] : c.points) {
      x.push_back(px);
      y.push_back(py);
    }
    EXPECT_EQ(IsIdentityCurve(x.data(), y.data(), x.size()), c.identity) << c.name;
  }
  EXPECT_FALSE(IsIdentityCurve(nullptr, nullptr, 2));
}

}  // namespace
