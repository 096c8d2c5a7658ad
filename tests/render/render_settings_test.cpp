// Parameter values into render settings and the split view: hue folding, full-range hue, blur
// sizes, curve points, output mode, and the split extents and copy rectangle.
#include <gtest/gtest.h>
#include <vxfx/vxfx_params.h>

#include <cmath>
#include <limits>
#include <vector>

#include "params/param_index.h"
#include "render/qualifier_settings_from_params.h"
#include "render/render_settings_from_params.h"
#include "render/split_view.h"
#include "render_test_support.h"

namespace {

// A parameter array at the parameter set's defaults, input layer at index 0.
struct ParamArray {
  // Each pointer refers to an element of values, so values must not be resized after this, and a
  // copied ParamArray would still point into the one it was copied from.
  ParamArray() : values(kParamCount), pointers(kParamCount) {
    for (int32_t i = 0; i < kParamCount; ++i) pointers[i] = &values[i];
    values[kParamInputLayer].type = VX_PARAM_LAYER;
    Popup(kParamViewMode, 1);
    Checkbox(kParamShowSplitView, 0);
    Popup(kParamSplitViewLayout, 1);
    Slider(kParamSplitViewPercent, 50.0);
    for (int32_t k = 1; k <= kCurvePointCount; ++k) {
      // Point 2 at (255, 255) and the other points at (0, 0).
      Slider(CurvePointXIndex(k), k == 2 ? 255.0 : 0.0);
      Slider(CurvePointYIndex(k), k == 2 ? 255.0 : 0.0);
    }
    Checkbox(kParamShowMask, 0);
    Slider(kParamHueCenter, 0.5);
    // Relies on the four indexes of each qualifier group being consecutive: the 100 goes two
    // places after the start threshold, and the two values left at 0 are at offsets 1 and 3.
    for (int32_t start :
         {kParamHueStartThreshold, kParamSatStartThreshold, kParamLumaStartThreshold}) {
      Slider(start, 0.0);
      Slider(start + 1, 0.0);
      Slider(start + 2, 100.0);
      Slider(start + 3, 0.0);
    }
    Slider(kParamSoften, 0.0);
    Slider(kParamEdgeThinning, 0.0);
    Popup(kParamInvert, 1);
  }
  // Sets the type tag together with the value member that belongs to it; Popup and Checkbox do the
  // same for theirs. A later call on the same index replaces the default, which is how the tests
  // vary one parameter at a time.
  void Slider(int32_t i, double v) {
    values[i].type = VX_PARAM_FLOAT_SLIDER;
    values[i].u.sliderValue = v;
  }
  void Popup(int32_t i, int32_t v) {
    values[i].type = VX_PARAM_POPUP;
    values[i].u.popupValue = v;
  }
  void Checkbox(int32_t i, int32_t v) {
    values[i].type = VX_PARAM_CHECKBOX;
    values[i].u.checkboxValue = v;
  }
  // The array of pointers that the functions under test take; valid only while this object lives.
  VXParam** data() { return pointers.data(); }

  std::vector<VXParam> values;
  std::vector<VXParam*> pointers;
};

// A ratio of 1 for downsampling and pixel aspect, so that neither changes the blur sizes.
constexpr VXRational kOne{1, 1};

// A hue threshold becomes percent / 100 minus the centre, plus 1 if that is negative. With centre
// 0.25, 10 gives 0.1 - 0.25 + 1 = 0.85 and 60 gives 0.35, so a start above the end is a valid
// result.
TEST(QualifierSettingsFromParamsTest, HueThresholdsAreShiftedByTheCentreAndFolded) {
  struct Case {
    double centre, start, end;
    float startThreshold, endThreshold;
    // Tells a whole circle from a single hue once both ends fold to one value: 0 to 100 and 100 to
    // 0 around centre 0.5 both give 0.5 and 0.5, but only the first sets the flag. Around centre 0
    // the ends stay 0 and 1, and the flag stays 0.
    uint8_t fullRange;
  };
  const Case cases[] = {
      {0.5, 0.0, 100.0, 0.5f, 0.5f, 1},
      {0.0, 0.0, 100.0, 0.0f, 1.0f, 0},
      {0.5, 30.0, 30.0, 30.0f / 100.0f - 0.5f + 1.0f, 30.0f / 100.0f - 0.5f + 1.0f, 0},
      {0.5, 100.0, 0.0, 0.5f, 0.5f, 0},
      {0.25, 10.0, 60.0, 10.0f / 100.0f - 0.25f + 1.0f, 60.0f / 100.0f - 0.25f, 0},
      {1.0, 0.0, 100.0, 0.0f, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "centre " << c.centre << " start " << c.start << " end " << c.end);
    ParamArray p;
    p.Slider(kParamHueCenter, c.centre);
    p.Slider(kParamHueStartThreshold, c.start);
    p.Slider(kParamHueEndThreshold, c.end);
    const QualifierSettings q = QualifierSettingsFromParams(p.data(), kOne, kOne, kOne);
    // Exact equality holds because the expected values are written as the same single-precision
    // steps in the same order; regrouping them could change the last bit.
    EXPECT_EQ(q.hueStartThreshold, c.startThreshold);
    EXPECT_EQ(q.hueEndThreshold, c.endThreshold);
    EXPECT_EQ(q.hueFullRange, c.fullRange);
  }
  // The 30/30 case lands on 0.8 within single-precision rounding.
  ParamArray p;
  p.Slider(kParamHueStartThreshold, 30.0);
  p.Slider(kParamHueEndThreshold, 30.0);
  // The centre is the default 0.5, so this is 0.3 - 0.5 + 1. Floats near 0.8 are about 6e-8 apart,
  // so the tolerance allows one step of rounding.
  EXPECT_NEAR(QualifierSettingsFromParams(p.data(), kOne, kOne, kOne).hueStartThreshold, 0.8f,
              1e-7f);
}

// The percentages all differ, so a value that lands in the wrong field shows up. Edge thinning
// keeps its sign and scale, and the invert choice is passed on as its popup number.
TEST(QualifierSettingsFromParamsTest, FractionsAndUnscaledFields) {
  ParamArray p;
  p.Slider(kParamHueStartSoftness, 12.5);
  p.Slider(kParamHueEndSoftness, 7.0);
  p.Slider(kParamSatStartThreshold, 25.0);
  p.Slider(kParamSatStartSoftness, 1.0);
  p.Slider(kParamSatEndThreshold, 90.0);
  p.Slider(kParamSatEndSoftness, 3.3);
  p.Slider(kParamLumaStartThreshold, 40.0);
  p.Slider(kParamLumaStartSoftness, 0.1);
  p.Slider(kParamLumaEndThreshold, 99.9);
  p.Slider(kParamLumaEndSoftness, 50.0);
  p.Slider(kParamEdgeThinning, -37.25);
  p.Popup(kParamInvert, 3);
  const QualifierSettings q = QualifierSettingsFromParams(p.data(), kOne, kOne, kOne);
  EXPECT_EQ(q.hueStartSoftness, 12.5f / 100.0f);
  EXPECT_EQ(q.hueEndSoftness, 7.0f / 100.0f);
  EXPECT_EQ(q.satStartThreshold, 25.0f / 100.0f);
  EXPECT_EQ(q.satStartSoftness, 1.0f / 100.0f);
  EXPECT_EQ(q.satEndThreshold, 90.0f / 100.0f);
  // 3.3 has no exact float, so the order matters: narrow to float first, then divide by 100 in
  // single precision. Dividing as double and narrowing afterwards may differ in the last bit.
  EXPECT_EQ(q.satEndSoftness, float(3.3) / 100.0f);
  EXPECT_EQ(q.lumaStartThreshold, 40.0f / 100.0f);
  EXPECT_EQ(q.lumaStartSoftness, float(0.1) / 100.0f);
  EXPECT_EQ(q.lumaEndThreshold, float(99.9) / 100.0f);
  EXPECT_EQ(q.lumaEndSoftness, 0.5f);
  EXPECT_EQ(q.edgeThinning, -37.25f);
  EXPECT_EQ(q.invertMode, 3);
  EXPECT_EQ(q.soften, 0.0f);
}

// In these cases sigma is Soften times the square root of 2, times the downsampling ratio of its
// axis; X is also multiplied by the square root of the pixel aspect. Soften 10 gives 14.142136, a
// ratio of 1/4 makes it 3.535534, and an aspect of 2 makes it 20.
TEST(QualifierSettingsFromParamsTest, BlurSizesFollowDownsamplingAndPixelAspect) {
  struct Case {
    const char* name;
    double soften;
    VXRational sx, sy, aspect;
    float sigmaX, sigmaY;
  };
  // With a zero denominator the whole ratio counts as 1, not just the denominator: {3, 0} leaves
  // sigma Y at 14.142136, where 3/1 would triple it. A negative aspect has no real square root,
  // and the expected sigma X is 0 rather than NaN.
  const Case cases[] = {
      {"full resolution", 10.0, {1, 1}, {1, 1}, {1, 1}, 14.142136f, 14.142136f},
      {"half resolution", 10.0, {1, 2}, {1, 2}, {1, 1}, 7.071068f, 7.071068f},
      {"wide pixels", 10.0, {1, 1}, {1, 1}, {2, 1}, 20.0f, 14.142136f},
      {"horizontal only", 10.0, {1, 4}, {1, 1}, {1, 1}, 3.535534f, 14.142136f},
      {"soften 0", 0.0, {1, 1}, {1, 1}, {1, 1}, 0.0f, 0.0f},
      {"zero denominators count as 1", 10.0, {1, 0}, {3, 0}, {2, 0}, 14.142136f, 14.142136f},
      {"negative pixel aspect gives no blur", 10.0, {1, 1}, {1, 1}, {-1, 1}, 0.0f, 14.142136f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamArray p;
    p.Slider(kParamSoften, c.soften);
    const QualifierSettings q = QualifierSettingsFromParams(p.data(), c.sx, c.sy, c.aspect);
    EXPECT_EQ(q.soften, float(c.soften));
    EXPECT_NEAR(q.softenSigmaX, c.sigmaX, 2e-6f);
    EXPECT_NEAR(q.softenSigmaY, c.sigmaY, 2e-6f);
    EXPECT_TRUE(std::isfinite(q.softenSigmaX) && std::isfinite(q.softenSigmaY));
  }
  // Soften 0 is exactly 0 whatever the factors.
  ParamArray p;
  const QualifierSettings q = QualifierSettingsFromParams(p.data(), {3, 1}, {5, 2}, {9, 4});
  // Compares bits because EXPECT_EQ on floats would also accept -0.0.
  EXPECT_EQ(Bits(q.softenSigmaX), 0u);
  EXPECT_EQ(Bits(q.softenSigmaY), 0u);
}

TEST(RenderSettingsFromParamsTest, CurvePointsAndOutputMode) {
  ParamArray p;
  for (int32_t k = 1; k <= kCurvePointCount; ++k) {
    // The fractions have no exact float, so the equality checks below also pin down how the
    // doubles are narrowed. Point 1 is (10.1, 244.8) and point 16 is (160.1, 94.8).
    p.Slider(CurvePointXIndex(k), 10.0 * k + 0.1);
    p.Slider(CurvePointYIndex(k), 255.0 - 10.0 * k - 0.2);
  }
  VXInData in{};
  in.downsampleX = in.downsampleY = in.pixelAspectRatio = kOne;
  float x[kCurvePointCount], y[kCurvePointCount];
  struct Case {
    int32_t output, showMask, mode;
  };
  // Show Mask overrides the popup and gives mode 4, the same mode that popup choice 4 gives by
  // itself; otherwise the mode is the popup number.
  for (const Case c :
       {Case{1, 0, 1}, Case{2, 0, 2}, Case{3, 0, 3}, Case{1, 1, 4}, Case{2, 1, 4}, Case{4, 0, 4}}) {
    SCOPED_TRACE(::testing::Message() << "Output " << c.output << " Show Mask " << c.showMask);
    p.Popup(kParamViewMode, c.output);
    p.Checkbox(kParamShowMask, c.showMask);
    const RenderSettings s = RenderSettingsFromParams(p.data(), in, x, y);
    EXPECT_EQ(s.outputMode, c.mode);
    EXPECT_EQ(s.pointCount, 16);
    // The settings point at the caller's arrays instead of holding the points, so x and y must
    // outlive s. It also makes the reads of x and y below checks of the settings.
    ASSERT_EQ(s.curveX, x);
    ASSERT_EQ(s.curveY, y);
    for (int32_t k = 1; k <= kCurvePointCount; ++k) {
      EXPECT_EQ(x[k - 1], float(10.0 * k + 0.1)) << "point " << k;
      EXPECT_EQ(y[k - 1], float(255.0 - 10.0 * k - 0.2)) << "point " << k;
    }
  }
}

TEST(SplitViewTest, ExtentsAndCopyRectangle) {
  struct Case {
    const char* name;
    int32_t on, layout;
    double percent;
    int32_t sourceWidth, sourceHeight, destinationWidth, destinationHeight;
    bool copy;
    // The part left unrendered, with right and bottom one past the last pixel: 540 rendered rows
    // leave top 540 to bottom 1081. At 100 percent it is empty, but copy is still true.
    VXRect rect;
  };
  // Input 1920 × 1081, output 1920 × 1081 unless the case says otherwise.
  const Case cases[] = {
      {"off", 0, 1, 50.0, 1920, 1081, 1920, 1081, false, {}},
      {"horizontal 50", 1, 1, 50.0, 1920, 540, 1920, 540, true, {0, 540, 1920, 1081}},
      {"horizontal 50.9 truncates", 1, 1, 50.9, 1920, 540, 1920, 540, true, {0, 540, 1920, 1081}},
      {"horizontal 0", 1, 1, 0.0, 1920, 0, 1920, 0, true, {0, 0, 1920, 1081}},
      {"horizontal 100", 1, 1, 100.0, 1920, 1081, 1920, 1081, true, {0, 1081, 1920, 1081}},
      {"vertical 50", 1, 2, 50.0, 960, 1081, 960, 1081, true, {960, 0, 1920, 1081}},
      {"vertical 33.3", 1, 2, 33.3, 633, 1081, 633, 1081, true, {633, 0, 1920, 1081}},
      {"huge percentage stays in the frame",
       1,
       1,
       1e12,
       1920,
       1081,
       1920,
       1081,
       true,
       {0, 1081, 1920, 1081}},
      {"product past 32 bits stays in the frame",
       1,
       2,
       2e6,
       1920,
       1081,
       1920,
       1081,
       true,
       {1920, 0, 1920, 1081}},
      {"negative percentage renders nothing",
       1,
       1,
       -20.0,
       1920,
       0,
       1920,
       0,
       true,
       {0, 0, 1920, 1081}},
      {"NaN percentage renders nothing",
       1,
       2,
       std::numeric_limits<double>::quiet_NaN(),
       0,
       1081,
       0,
       1081,
       true,
       {0, 0, 1920, 1081}},
      {"unknown layout renders whole", 1, 3, 50.0, 1920, 1081, 1920, 1081, false, {}},
  };
  VXFrame input{};
  input.width = 1920;
  input.height = 1081;
  VXFrame output = input;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamArray p;
    p.Checkbox(kParamShowSplitView, c.on);
    p.Popup(kParamSplitViewLayout, c.layout);
    p.Slider(kParamSplitViewPercent, c.percent);
    const SplitView v = ComputeSplitView(p.data(), input, output);
    EXPECT_EQ(v.sourceWidth, c.sourceWidth);
    EXPECT_EQ(v.sourceHeight, c.sourceHeight);
    EXPECT_EQ(v.destinationWidth, c.destinationWidth);
    EXPECT_EQ(v.destinationHeight, c.destinationHeight);
    ASSERT_EQ(v.copyRest, c.copy);
    // Without a copy the rectangle has no expected content, so the cases leave it empty and it is
    // not compared.
    if (c.copy) {
      EXPECT_EQ(v.copyRect.left, c.rect.left);
      EXPECT_EQ(v.copyRect.top, c.rect.top);
      EXPECT_EQ(v.copyRect.right, c.rect.right);
      EXPECT_EQ(v.copyRect.bottom, c.rect.bottom);
    }
  }
}

// With frames of different sizes the split position comes from the input: half of 80 rows is 40 in
// both frames, not 45 in the output. The width and the far edges of the copy follow the output, so
// its extra columns and rows are covered too.
TEST(SplitViewTest, RectangleReachesTheOutputFrame) {
  ParamArray p;
  p.Checkbox(kParamShowSplitView, 1);
  VXFrame input{};
  input.width = 100;
  input.height = 80;
  VXFrame output{};
  output.width = 120;
  output.height = 90;
  const SplitView v = ComputeSplitView(p.data(), input, output);
  EXPECT_EQ(v.sourceHeight, 40);
  EXPECT_EQ(v.destinationHeight, 40);
  EXPECT_EQ(v.sourceWidth, 100);
  EXPECT_EQ(v.destinationWidth, 120);
  EXPECT_EQ(v.copyRect.right, 120);
  EXPECT_EQ(v.copyRect.bottom, 90);
}

// A plain cast of NaN or of a double outside the int32_t range is undefined in C++, so those
// inputs need defined results: too large or too small stops at the nearest limit, and NaN gives 0.
// The huge and NaN percentages above expect results that agree with this.
TEST(SplitViewTest, TruncationTowardZero) {
  struct Case {
    double value;
    int32_t truncated;
  };
  for (const Case c :
       {Case{50.9, 50}, Case{-50.9, -50}, Case{0.0, 0}, Case{-0.0, 0},
        Case{3e9, std::numeric_limits<int32_t>::max()},
        Case{-3e9, std::numeric_limits<int32_t>::min()},
        Case{std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
    EXPECT_EQ(TruncateToInt32(c.value), c.truncated) << "value " << c.value;
  }
}

}  // namespace
