// The frame pipeline and the renderer classes: threshold, blend, output modes, soften pass, row
// buffer on the stack or lent, row pitches, frame overlap and argument checks.
#include <gtest/gtest.h>
#include <vxfx/vxfx_pixel_service.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fake_transient_block.h"
#include "qualifier/qualifier_kernel.h"
#include "qualifier/soften_mask.h"
#include "render_test_support.h"
#include "renderer/filter_renderer.h"
#include "renderer/frame_view.h"
#include "renderer/luma_curve_filter_renderer.h"

namespace {

class ProcessFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTransientBlocks(); }
  void TearDown() override { ResetTransientBlocks(); }

  // The luma the pipeline must produce for one pixel, from the renderer's own curve functions.
  float ExpectedLuma(const RenderSettings& s, float luma, float mask) {
    int32_t used = 0;
    renderer.CountCurvePoints(&s, &used);
    float d2[16] = {};
    renderer.PrepareCurveSpline(s.curveX, s.curveY, size_t(used), d2);
    if (mask < 0.001f) return luma;
    const float c = renderer.EvaluateCurve(s.curveX, s.curveY, d2, size_t(used), luma * 255.0f);
    return ((c / 255.0f) - luma) * mask + luma;
  }

  void Process(const WorkingFrame& in, WorkingFrame& out, const RenderSettings& s) {
    renderer.ProcessFrame(in.samples.data(), in.rowBytes(), kPixelFormatVUya, out.samples.data(),
                          out.rowBytes(), kPixelFormatVUya, in.width, in.height, &s);
  }

  LumaCurveFilterRenderer renderer;
};

float KernelMask(const QualifierSettings& q, const float* pixel) {
  const float v = pixel[0], u = pixel[1], y = pixel[2];
  return SelectQualifierKernel(&q)(&y, &u, &v, &q);
}

// The smallest grey luma whose mask reaches at least target, by bisection over the float bit
// patterns of 0..1 (the rising ramp is monotonic).
float FirstLumaReaching(const QualifierSettings& q, float target) {
  uint32_t lo = 0, hi = Bits(1.0f);
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    float y;
    std::memcpy(&y, &mid, sizeof y);
    const float pixel[4] = {0.0f, 0.0f, y, 1.0f};
    if (KernelMask(q, pixel) >= target)
      hi = mid;
    else
      lo = mid + 1;
  }
  float y;
  std::memcpy(&y, &lo, sizeof y);
  return y;
}

TEST_F(ProcessFrameTest, MaskOfExactlyTheThresholdAppliesTheCurveAndJustBelowLeavesLuma) {
  const CurvePoints curve = LiftCurve();
  // Find a ramp on which some grey hits the threshold exactly.
  QualifierSettings q = QualifierBuilder();
  float atThreshold = 0.0f, below = 0.0f;
  bool found = false;
  // With the threshold equal to the softness the ramp starts at exactly 0, where greys are finely
  // spaced enough for one of them to land on the threshold.
  for (float softness = 0.5f; softness > 0.05f && !found; softness -= 0.0371f) {
    q.lumaStartThreshold = softness;
    q.lumaStartSoftness = softness;
    const float y = FirstLumaReaching(q, 0.001f);
    const float pixel[4] = {0.0f, 0.0f, y, 1.0f};
    if (KernelMask(q, pixel) == 0.001f) {
      atThreshold = y;
      below = std::nextafter(y, 0.0f);
      found = true;
    }
  }
  ASSERT_TRUE(found) << "no grey with a mask of exactly 0.001 on the ramps tried";
  const float belowPixel[4] = {0.0f, 0.0f, below, 1.0f};
  const float belowMask = KernelMask(q, belowPixel);
  ASSERT_LT(belowMask, 0.001f);
  ASSERT_GT(belowMask, 0.0f);

  WorkingFrame in(2, 1), out(2, 1);
  in.Pixel(0, 0)[2] = atThreshold;
  in.Pixel(1, 0)[2] = below;
  in.Pixel(0, 0)[3] = in.Pixel(1, 0)[3] = 1.0f;
  const RenderSettings s = MakeRenderSettings(curve, kOutputModeComposite, q);
  Process(in, out, s);
  EXPECT_EQ(Bits(out.Pixel(0, 0)[2]), Bits(ExpectedLuma(s, atThreshold, 0.001f)));
  EXPECT_NE(Bits(out.Pixel(0, 0)[2]), Bits(atThreshold)) << "the curve was not applied";
  EXPECT_EQ(Bits(out.Pixel(1, 0)[2]), Bits(below));

  // The mask view shows the very values the threshold saw.
  const RenderSettings maskView = MakeRenderSettings(curve, kOutputModeMask, q);
  Process(in, out, maskView);
  EXPECT_EQ(Bits(out.Pixel(0, 0)[2]), Bits(0.001f));
  EXPECT_EQ(Bits(out.Pixel(1, 0)[2]), Bits(belowMask));
}

TEST_F(ProcessFrameTest, OutputModesWriteTheirChannels) {
  const CurvePoints curve = LiftCurve();
  const QualifierSettings q = LumaQualifier();
  const WorkingFrame in = ColourfulFrame(17, 5);
  for (int32_t mode : {1, 2, 3, 4, 0, -1, 5, 1000}) {
    SCOPED_TRACE(::testing::Message() << "output mode " << mode);
    WorkingFrame out(17, 5);
    const RenderSettings s = MakeRenderSettings(curve, mode, q);
    Process(in, out, s);
    int unselected = 0;
    for (int32_t y = 0; y < in.height; ++y) {
      for (int32_t x = 0; x < in.width; ++x) {
        SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
        const float* src = const_cast<WorkingFrame&>(in).Pixel(x, y);
        const float* dst = out.Pixel(x, y);
        const float m = KernelMask(q, src);
        if (m == 0.0f) ++unselected;
        if (mode == 2 || mode == 4) {
          EXPECT_EQ(Bits(dst[0]), Bits(0.0f));
          EXPECT_EQ(Bits(dst[1]), Bits(0.0f));
          EXPECT_EQ(Bits(dst[3]), Bits(1.0f));
          EXPECT_EQ(Bits(dst[2]), Bits(mode == 4 ? m : ExpectedLuma(s, src[2], m)));
        } else {
          EXPECT_EQ(Bits(dst[0]), Bits(src[0]));
          EXPECT_EQ(Bits(dst[1]), Bits(src[1]));
          EXPECT_EQ(Bits(dst[3]), Bits(src[3]));
          EXPECT_EQ(Bits(dst[2]), Bits(ExpectedLuma(s, src[2], m)));
        }
      }
    }
    EXPECT_GT(unselected, 0) << "the fixture must hold unselected pixels";
  }
}

// NaN equals NaN whatever its payload; every other value must match to the bit.
bool SameFloat(float a, float b) { return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b)); }

// The mask the pipeline must blend with: the kernel's, blurred rows then columns when Soften is on.
std::vector<float> ExpectedMaskPlane(WorkingFrame& in, const QualifierSettings& q) {
  const size_t count = size_t(in.width) * size_t(in.height);
  std::vector<float> plane(count), scratch(count);
  for (int32_t y = 0; y < in.height; ++y) {
    for (int32_t x = 0; x < in.width; ++x)
      plane[size_t(y) * in.width + x] = KernelMask(q, in.Pixel(x, y));
  }
  if (q.soften > 0.0f) {
    const int32_t stride = in.width * 4;
    SoftenMask(plane.data(), stride, scratch.data(), stride, in.width, in.height, q.softenSigmaX,
               kSoftenRows);
    SoftenMask(scratch.data(), stride, plane.data(), stride, in.width, in.height, q.softenSigmaY,
               kSoftenColumns);
  }
  return plane;
}

// NaN and infinite Y, U and V reach the kernel and the curve as they are: nothing clamps or
// replaces them, the blend carries them, and a NaN mask (what an unbounded blur size makes of the
// softened mask) is not below the threshold, so the curve is applied through it.
TEST_F(ProcessFrameTest, NonFiniteSamplesFollowTheArithmeticInEveryOutputMode) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // One row per base colour (V, U, Y, A): a part-selected one, a half-saturated one and a fully
  // selected one with a non-finite alpha. Column 0 holds the base colour, the next nine replace
  // its Y, U or V by NaN, +inf or -inf.
  const float bases[3][4] = {
      {0.15f, -0.1f, 0.3f, 0.75f}, {0.075f, 0.075f, 0.45f, 1.0f}, {-0.2f, 0.25f, 0.9f, -kInf}};
  const int32_t channels[3] = {2, 1, 0};
  const float specials[3] = {kNaN, kInf, -kInf};
  WorkingFrame in(10, 3);
  for (int32_t row = 0; row < 3; ++row) {
    for (int32_t column = 0; column < 10; ++column) {
      float* p = in.Pixel(column, row);
      std::copy(bases[row], bases[row] + 4, p);
      if (column > 0) p[channels[(column - 1) / 3]] = specials[(column - 1) % 3];
    }
  }

  const CurvePoints curve = LiftCurve();
  const QualifierBuilder limiting = QualifierBuilder()
                                        .Hue({0.1f, 0.2f, 0.8f, 0.1f})
                                        .Saturation({0.1f, 0.2f, 1.0f, 0.0f})
                                        .Luma({0.25f, 0.5f, 1.0f, 0.0f});
  struct Case {
    const char* name;
    QualifierSettings qualifier;
  };
  const Case cases[] = {
      {"everything selected", QualifierBuilder()},
      {"saturation and luma ramps", LumaQualifier()},
      {"every channel limiting", limiting},
      {"every channel limiting, mask inverted", QualifierBuilder(limiting).Invert(kInvertMask)},
      {"softened", QualifierBuilder(limiting).Soften(1.0f, 1.5f, 0.8f)},
      {"unbounded blur size", QualifierBuilder(limiting).Soften(1.0f, kInf, 1.0f)},
  };
  int fractional = 0, unselected = 0, notANumber = 0;
  for (const Case& c : cases) {
    const std::vector<float> masks = ExpectedMaskPlane(in, c.qualifier);
    for (int32_t mode : {1, 2, 3, 4}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", output mode " << mode);
      const RenderSettings s = MakeRenderSettings(curve, mode, c.qualifier);
      WorkingFrame out(in.width, in.height);
      Process(in, out, s);
      for (int32_t y = 0; y < in.height; ++y) {
        for (int32_t x = 0; x < in.width; ++x) {
          const float* src = in.Pixel(x, y);
          const float m = masks[size_t(y) * in.width + x];
          const float luma = ExpectedLuma(s, src[2], m);
          const bool grey = mode == 2 || mode == 4;
          const float expected[4] = {grey ? 0.0f : src[0], grey ? 0.0f : src[1],
                                     mode == 4 ? m : luma, grey ? 1.0f : src[3]};
          const float* got = out.Pixel(x, y);
          for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(SameFloat(got[i], expected[i]))
                << "pixel " << x << "," << y << " sample " << i << ": " << got[i] << " (0x"
                << std::hex << Bits(got[i]) << "), expected " << expected[i] << " (0x"
                << Bits(expected[i]) << ")" << std::dec;
          }
        }
      }
    }
    for (const float m : masks) {
      fractional += m > 0.001f && m < 1.0f;
      unselected += m == 0.0f;
      notANumber += std::isnan(m);
    }
  }
  // The fixture reaches blended, untouched and NaN-masked pixels.
  EXPECT_GT(fractional, 0);
  EXPECT_GT(unselected, 0);
  EXPECT_GT(notANumber, 0);
}

TEST_F(ProcessFrameTest, CurveResultsOutsideTheNominalRangeAreStoredUnclamped) {
  const CurvePoints curve =
      CurveThrough({{0.0f, 0.0f}, {64.0f, 255.0f}, {128.0f, 0.0f}, {255.0f, 255.0f}});
  WorkingFrame in(256, 1), out(256, 1);
  for (int32_t x = 0; x < 256; ++x) in.Pixel(x, 0)[2] = float(x) / 255.0f;
  const RenderSettings s = MakeRenderSettings(curve, kOutputModeComposite, QualifierBuilder());
  Process(in, out, s);
  float lowest = 1.0f, highest = 0.0f;
  for (int32_t x = 0; x < 256; ++x) {
    lowest = std::min(lowest, out.Pixel(x, 0)[2]);
    highest = std::max(highest, out.Pixel(x, 0)[2]);
  }
  EXPECT_LT(lowest, 0.0f);
  EXPECT_GT(highest, 1.0f);
}

TEST_F(ProcessFrameTest, SoftenBlursTheMaskThatIsShownAndBlended) {
  const CurvePoints curve = LiftCurve();
  QualifierSettings q = QualifierBuilder();
  q.lumaStartThreshold = 0.5f;  // a hard edge half way along the ramp
  q.soften = 2.0f;
  q.softenSigmaX = 2.5f;
  q.softenSigmaY = 1.5f;
  const int32_t w = 24, h = 9;
  WorkingFrame in(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      float* p = in.Pixel(x, y);
      p[2] = (x >= w / 2 && y >= 3) ? 0.8f : 0.2f;
      p[3] = 1.0f;
    }
  }
  // The softened mask, as the filter makes it from the unsoftened one.
  std::vector<float> plane(size_t(w) * h), scratch(size_t(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) plane[size_t(y) * w + x] = KernelMask(q, in.Pixel(x, y));
  }
  SoftenMask(plane.data(), w * 4, scratch.data(), w * 4, w, h, 2.5, kSoftenRows);
  SoftenMask(scratch.data(), w * 4, plane.data(), w * 4, w, h, 1.5, kSoftenColumns);

  WorkingFrame shown(w, h), blended(w, h);
  const RenderSettings maskView = MakeRenderSettings(curve, kOutputModeMask, q);
  const RenderSettings composite = MakeRenderSettings(curve, kOutputModeComposite, q);
  Process(in, shown, maskView);
  Process(in, blended, composite);
  int softened = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
      const float m = plane[size_t(y) * w + x];
      if (m > 0.01f && m < 0.99f) ++softened;
      EXPECT_EQ(Bits(shown.Pixel(x, y)[2]), Bits(m));
      EXPECT_EQ(Bits(blended.Pixel(x, y)[2]), Bits(ExpectedLuma(composite, in.Pixel(x, y)[2], m)));
    }
  }
  EXPECT_GT(softened, 10) << "the soften pass left the mask hard";
  EXPECT_TRUE(TransientBlocks().sizes.empty());
}

TEST_F(ProcessFrameTest, RowBufferComesFromTheStackUpToTheLimitAndIsLentAbove) {
  // "bgra" frames need the row buffer for the conversion in and out.
  for (int32_t width : {16384, 16385}) {
    SCOPED_TRACE(::testing::Message() << "width " << width);
    ResetTransientBlocks();
    std::vector<uint8_t> in(size_t(width) * 4), out(size_t(width) * 4, 0);
    for (int32_t x = 0; x < width; ++x) {
      in[size_t(x) * 4 + 0] = uint8_t(x % 251);
      in[size_t(x) * 4 + 1] = uint8_t(x % 13 * 19);
      in[size_t(x) * 4 + 2] = uint8_t(x % 7 * 36);
      in[size_t(x) * 4 + 3] = 77;
    }
    const CurvePoints curve = IdentityCurve();
    const RenderSettings s = MakeRenderSettings(curve, kOutputModeLuma, QualifierBuilder());
    renderer.ProcessFrame(in.data(), width * 4, kPixelFormatbgra, out.data(), width * 4,
                          kPixelFormatbgra, width, 1, &s);
    const auto& ledger = TransientBlocks();
    if (width == 16384) {
      EXPECT_TRUE(ledger.sizes.empty());
    } else {
      ASSERT_EQ(ledger.sizes.size(), 1u);
      EXPECT_EQ(ledger.sizes[0], 16u * 16385u);
      EXPECT_EQ(ledger.loans, 1);
      EXPECT_EQ(ledger.returns, 1);
    }
    // Luma view: grey, opaque, everywhere.
    for (int32_t x = 0; x < width; x += 997) {
      SCOPED_TRACE(::testing::Message() << "pixel " << x);
      EXPECT_EQ(out[size_t(x) * 4 + 0], out[size_t(x) * 4 + 1]);
      EXPECT_EQ(out[size_t(x) * 4 + 1], out[size_t(x) * 4 + 2]);
      EXPECT_EQ(out[size_t(x) * 4 + 3], 255);
    }
  }
}

TEST_F(ProcessFrameTest, RefusedRowBufferWritesNothing) {
  const int32_t width = 16385;
  TransientBlocks().refuse = true;
  const WorkingFrame in = ColourfulFrame(width, 2);
  WorkingFrame out(width, 2);
  std::fill(out.samples.begin(), out.samples.end(), -7.0f);
  const std::vector<float> before = out.samples;
  const CurvePoints curve = LiftCurve();
  const RenderSettings s = MakeRenderSettings(curve, kOutputModeLuma, QualifierBuilder());
  Process(in, out, s);
  EXPECT_EQ(out.samples, before);
  EXPECT_EQ(TransientBlocks().sizes.size(), 1u);
  EXPECT_EQ(TransientBlocks().loans, 0);
  EXPECT_EQ(TransientBlocks().returns, 0);
}

TEST_F(ProcessFrameTest, NegativeRowPitchesStepBackwardsThroughMemory) {
  const int32_t w = 5, h = 4;
  // Memory row r holds luma 0.1 × (r + 1); both frames are bottom-up, so row 0 is the last row.
  WorkingFrame in(w, h), out(w, h);
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t x = 0; x < w; ++x) {
      in.Pixel(x, r)[2] = 0.1f * float(r + 1) + 0.01f * float(x);
      in.Pixel(x, r)[3] = 1.0f;
    }
  }
  const CurvePoints curve = LiftCurve();
  const RenderSettings s = MakeRenderSettings(curve, kOutputModeComposite, QualifierBuilder());
  renderer.ProcessFrame(in.Pixel(0, h - 1), -in.rowBytes(), kPixelFormatVUya, out.Pixel(0, h - 1),
                        -out.rowBytes(), kPixelFormatVUya, w, h, &s);
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t x = 0; x < w; ++x) {
      SCOPED_TRACE(::testing::Message() << "memory row " << r << " pixel " << x);
      EXPECT_EQ(Bits(out.Pixel(x, r)[2]), Bits(ExpectedLuma(s, in.Pixel(x, r)[2], 1.0f)));
    }
  }
  // A bottom-up source into a top-down destination flips the picture.
  WorkingFrame flipped(w, h);
  renderer.ProcessFrame(in.Pixel(0, h - 1), -in.rowBytes(), kPixelFormatVUya,
                        flipped.samples.data(), flipped.rowBytes(), kPixelFormatVUya, w, h, &s);
  for (int32_t y = 0; y < h; ++y) {
    SCOPED_TRACE(::testing::Message() << "row " << y);
    EXPECT_EQ(Bits(flipped.Pixel(2, y)[2]), Bits(out.Pixel(2, h - 1 - y)[2]));
  }
}

TEST_F(ProcessFrameTest, InvalidArgumentsWriteNothing) {
  const WorkingFrame in = ColourfulFrame(4, 3);
  const CurvePoints curve = LiftCurve();
  const RenderSettings s = MakeRenderSettings(curve, kOutputModeLuma, QualifierBuilder());
  RenderSettings noCurve = s;
  noCurve.curveX = nullptr;
  struct Case {
    const char* name;
    bool nullSource, nullDestination;
    int32_t sourceRowBytes, destinationRowBytes, width, height;
    PixelFormat format;
    const RenderSettings* settings;
  };
  const Case cases[] = {
      {"null source", true, false, 64, 64, 4, 3, kPixelFormatVUya, &s},
      {"null destination", false, true, 64, 64, 4, 3, kPixelFormatVUya, &s},
      {"zero source pitch", false, false, 0, 64, 4, 3, kPixelFormatVUya, &s},
      {"zero destination pitch", false, false, 64, 0, 4, 3, kPixelFormatVUya, &s},
      {"zero width", false, false, 64, 64, 0, 3, kPixelFormatVUya, &s},
      {"zero height", false, false, 64, 64, 4, 0, kPixelFormatVUya, &s},
      {"negative width", false, false, 64, 64, -4, 3, kPixelFormatVUya, &s},
      {"negative height", false, false, 64, 64, 4, -3, kPixelFormatVUya, &s},
      {"no settings", false, false, 64, 64, 4, 3, kPixelFormatVUya, nullptr},
      {"no curve points", false, false, 64, 64, 4, 3, kPixelFormatVUya, &noCurve},
      {"unknown format", false, false, 64, 64, 4, 3, 0x12345678u, &s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkingFrame out(4, 3);
    std::fill(out.samples.begin(), out.samples.end(), 3.5f);
    const std::vector<float> before = out.samples;
    renderer.ProcessFrame(c.nullSource ? nullptr : in.samples.data(), c.sourceRowBytes, c.format,
                          c.nullDestination ? nullptr : out.samples.data(), c.destinationRowBytes,
                          c.format, c.width, c.height, c.settings);
    EXPECT_EQ(out.samples, before);
  }
}

TEST_F(ProcessFrameTest, ConvertedFramesRenderLikeWorkingFrames) {
  // The same picture in "BGra" floats and in the working format; Luma view, so both ends are grey.
  const int32_t w = 6, h = 2;
  std::vector<float> rgb(size_t(w) * h * 4);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    rgb[i * 4 + 0] = 0.1f + 0.1f * float(i % 5);
    rgb[i * 4 + 1] = 0.6f - 0.05f * float(i % 3);
    rgb[i * 4 + 2] = 0.3f + 0.07f * float(i % 4);
    rgb[i * 4 + 3] = 1.0f;
  }
  const CurvePoints curve = LiftCurve();
  const RenderSettings s = MakeRenderSettings(curve, kOutputModeLuma, LumaQualifier());
  WorkingFrame fromRgb(w, h);
  renderer.ProcessFrame(rgb.data(), w * 16, kPixelFormatBGra, fromRgb.samples.data(), w * 16,
                        kPixelFormatVUya, w, h, &s);
  std::vector<float> rgbOut(rgb.size(), -1.0f);
  renderer.ProcessFrame(rgb.data(), w * 16, kPixelFormatBGra, rgbOut.data(), w * 16,
                        kPixelFormatBGra, w, h, &s);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    SCOPED_TRACE(::testing::Message() << "pixel " << i);
    const float b = rgb[i * 4 + 0], g = rgb[i * 4 + 1], r = rgb[i * 4 + 2];
    const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
    const float grey[4] = {0.0f, 0.0f, luma, 1.0f};
    const float* p = &fromRgb.samples[i * 4];
    EXPECT_NEAR(p[2], ExpectedLuma(s, luma, KernelMask(s.qualifier, grey)), 1e-5f);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[3], 1.0f);
    // Grey out: B = G = R = the rendered luma.
    EXPECT_NEAR(rgbOut[i * 4 + 0], p[2], 1e-5f);
    EXPECT_NEAR(rgbOut[i * 4 + 1], p[2], 1e-5f);
    EXPECT_NEAR(rgbOut[i * 4 + 2], p[2], 1e-5f);
    EXPECT_NEAR(rgbOut[i * 4 + 3], 1.0f, 1e-6f);
  }
}

// Large converted frames ask for their next pixels while a chunk is worked (float frames always,
// 8-bit and 16-bit ones when the qualifier limits a channel); that must not change a byte.
// Without Soften rows are rendered independently, so the frame must equal its rows rendered in
// small frames of their own, which are too small to ask ahead.
TEST_F(ProcessFrameTest, LargeConvertedFramesGiveTheBytesOfTheirRowsRenderedAlone) {
  const int32_t w = 2048, h = 2048, band = 8;
  const CurvePoints curve = SCurve();
  const RenderSettings s = MakeRenderSettings(curve, kOutputModeComposite,
                                              QualifierBuilder()
                                                  .Hue({0.05f, 0.9f, 0.1f, 0.05f})
                                                  .Saturation({0.1f, 0.15f, 0.8f, 0.1f})
                                                  .Luma({0.1f, 0.2f, 0.85f, 0.1f}));
  for (const PixelFormat format : {kPixelFormatBGra, kPixelFormatBgra, kPixelFormatbgra}) {
    SCOPED_TRACE(::testing::Message() << "format " << format);
    const int32_t rowBytes = w * PixelFormatBytes(format);
    const size_t frameBytes = size_t(rowBytes) * size_t(h);
    std::vector<unsigned char> source(frameBytes);
    uint32_t state = 12345u;
    if (format == kPixelFormatBGra) {
      for (size_t i = 0; i < frameBytes; i += sizeof(float)) {
        state = state * 1664525u + 1013904223u;
        const float sample = float(state >> 8) * 0x1p-24f * 1.2f - 0.1f;
        std::memcpy(&source[i], &sample, sizeof(float));
      }
    } else {
      for (unsigned char& byte : source) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(state >> 24);
      }
    }
    std::vector<unsigned char> whole(frameBytes, 0x11);
    renderer.ProcessFrame(source.data(), rowBytes, format, whole.data(), rowBytes, format, w, h,
                          &s);
    std::vector<unsigned char> banded(frameBytes, 0x22);
    for (int32_t y = 0; y < h; y += band) {
      const size_t offset = size_t(rowBytes) * size_t(y);
      renderer.ProcessFrame(source.data() + offset, rowBytes, format, banded.data() + offset,
                            rowBytes, format, w, band, &s);
    }
    EXPECT_EQ(std::memcmp(whole.data(), banded.data(), frameBytes), 0);
  }
}

// With a mask of 1 everywhere and a curve on the diagonal, 8-bit and 16-bit frames are handed
// back as they stand: that must be what converting them, working them and converting them back
// gives, for every 8-bit colour and for random 16-bit pixels with their extremes.
TEST_F(ProcessFrameTest, SettingsThatChangeNoPixelGiveTheBytesOfWorkingThem) {
  const CurvePoints twoPoints = IdentityCurve();
  const CurvePoints onTheDiagonal = CurveThrough({{0, 0}, {50, 50}, {128.5f, 128.5f}, {255, 255}});
  struct Case {
    const char* name;
    const CurvePoints* curve;
    int32_t pointCount;
    int32_t invertMode;
  };
  const Case cases[] = {
      {"two points", &twoPoints, 16, kInvertNone},
      {"points on the diagonal, channels inverted", &onTheDiagonal, 16, kInvertLimitColor},
      {"no points", &twoPoints, 0, kInvertNone}};
  const int32_t w = 1024, h = 1024;
  const size_t pixels = size_t(w) * size_t(h);
  for (const Case& c : cases) {
    RenderSettings s =
        MakeRenderSettings(*c.curve, kOutputModeComposite, QualifierBuilder().Invert(c.invertMode));
    s.pointCount = c.pointCount;
    for (const PixelFormat format : {kPixelFormatbgra, kPixelFormatvuya, kPixelFormatvUYa,
                                     kPixelFormatBgra, kPixelFormatVuya}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", format " << format);
      const int32_t pixelBytes = PixelFormatBytes(format);
      // All 2^24 colours of the first case's 8-bit formats, in frames of 2^20 pixels (an odd
      // multiplier permutes them, so that one frame spreads over every colour); one frame else.
      const bool everyColour = pixelBytes == 4 && &c == &cases[0];
      uint32_t state = 2463534242u;
      for (uint32_t frame = 0; frame < (everyColour ? 16u : 1u); ++frame) {
        std::vector<unsigned char> source(pixels * size_t(pixelBytes));
        for (size_t i = 0; i < pixels; ++i) {
          state ^= state << 13;
          state ^= state >> 17;
          state ^= state << 5;
          if (pixelBytes == 4) {
            const uint32_t colour = (uint32_t(frame * pixels + i) * 2654435761u) & 0xFFFFFFu;
            const uint32_t word = colour | (state & 0xFF000000u);
            std::memcpy(&source[i * 4], &word, 4);
          } else {
            uint16_t samples[4];
            for (int k = 0; k < 4; ++k) {
              const uint32_t pick = (state >> (8 * k)) & 0xFF;
              samples[k] = pick < 8 ? 0 : pick < 16 ? 65535 : uint16_t(state >> (k * 4));
              state = state * 1664525u + 1013904223u;
            }
            std::memcpy(&source[i * 8], samples, 8);
          }
        }
        std::vector<float> working(pixels * 4);
        ASSERT_EQ(PixelConvert(source.data(), 0, MapHostPixelFormat(format), working.data(), 0,
                               VX_SERVICE_FORMAT_WORKING, w, h, 4),
                  0);
        std::vector<float> worked(working.size());
        renderer.ProcessFrame(working.data(), w * 16, kPixelFormatVUya, worked.data(), w * 16,
                              kPixelFormatVUya, w, h, &s);
        std::vector<unsigned char> back(source.size());
        ASSERT_EQ(PixelConvert(worked.data(), 0, VX_SERVICE_FORMAT_WORKING, back.data(), 0,
                               MapHostPixelFormat(format), w, h, 4),
                  0);
        ASSERT_EQ(std::memcmp(back.data(), source.data(), source.size()), 0) << "frame " << frame;
        std::vector<unsigned char> rendered(source.size(), 0x5a);
        renderer.ProcessFrame(source.data(), w * pixelBytes, format, rendered.data(),
                              w * pixelBytes, format, w, h, &s);
        ASSERT_EQ(std::memcmp(rendered.data(), source.data(), source.size()), 0);
      }
    }
  }
}

// Chunks whose masks all keep Y are copied from the source; into softened and large frames past
// the caches, in place not at all. Either way they must hold the source's bytes, and the frame
// must be the one rendered in place.
TEST_F(ProcessFrameTest, ChunksCopiedAsTheyStandGiveTheBytesOfRenderingInPlace) {
  struct Case {
    const char* name;
    PixelFormat format;
    int32_t width, height;
    QualifierSettings qualifier;
  };
  // Bright pixels only. From pixel 768 on the frames are dark, and their chunks of 256 pixels from
  // 1024 on (with the last one short) lie beyond the softened mask's reach and are copied.
  const QualifierRange bright{0.05f, 0.5f, 1.0f, 0.0f};
  const Case cases[] = {
      {"softened 8-bit", kPixelFormatbgra, 1536, 48,
       QualifierBuilder().Luma(bright).Soften(3, 4, 4)},
      {"softened 16-bit", kPixelFormatVuya, 1542, 40,
       QualifierBuilder().Luma(bright).Soften(3, 4, 4)},
      // 12.5 MiB, so that its copies stream without Soften.
      {"large 16-bit", kPixelFormatBgra, 2048, 800, QualifierBuilder().Luma(bright)}};
  constexpr size_t kDarkFrom = 768, kCopiedFrom = 1024;
  const CurvePoints curve = SCurve();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RenderSettings s = MakeRenderSettings(curve, kOutputModeComposite, c.qualifier);
    const size_t pixelBytes = size_t(PixelFormatBytes(c.format));
    const int32_t rowBytes = c.width * int32_t(pixelBytes);
    const size_t frameBytes = size_t(rowBytes) * size_t(c.height);
    std::vector<unsigned char> source(frameBytes);
    uint32_t state = 99u;
    for (size_t i = 0; i < frameBytes; ++i) {
      state = state * 1664525u + 1013904223u;
      // Every sample of a dark pixel small: a low luma in every format.
      const bool dark = i % size_t(rowBytes) >= kDarkFrom * pixelBytes;
      source[i] = static_cast<unsigned char>(state >> (dark ? 29 : 24));
    }
    std::vector<unsigned char> copied(frameBytes, 0x3c);
    renderer.ProcessFrame(source.data(), rowBytes, c.format, copied.data(), rowBytes, c.format,
                          c.width, c.height, &s);
    std::vector<unsigned char> inPlace = source;
    renderer.ProcessFrame(inPlace.data(), rowBytes, c.format, inPlace.data(), rowBytes, c.format,
                          c.width, c.height, &s);
    EXPECT_EQ(std::memcmp(copied.data(), inPlace.data(), frameBytes), 0);
    size_t changed = 0;
    for (size_t i = 0; i < frameBytes; ++i) changed += copied[i] != source[i] ? 1 : 0;
    EXPECT_GT(changed, frameBytes / 10) << "the qualifier selected too little";
    for (int32_t y = 0; y < c.height; ++y) {
      const size_t row = size_t(rowBytes) * size_t(y), kept = kCopiedFrom * pixelBytes;
      ASSERT_EQ(std::memcmp(&copied[row + kept], &source[row + kept], size_t(rowBytes) - kept), 0)
          << "row " << y;
    }
  }
}

class RenderTest : public ProcessFrameTest {};

TEST_F(RenderTest, WithoutSettingsNothingIsWritten) {
  const WorkingFrame in = ColourfulFrame(3, 3);
  WorkingFrame out(3, 3);
  const std::vector<float> before = out.samples;
  const FrameView source{in.rowBytes(), 3, 3, const_cast<float*>(in.samples.data()),
                         kPixelFormatVUya};
  const FrameView destination{out.rowBytes(), 3, 3, out.samples.data(), kPixelFormatVUya};
  renderer.Render(source, destination, nullptr);
  EXPECT_EQ(out.samples, before);
}

TEST_F(RenderTest, OnlyTheOverlapOfTheFramesIsRendered) {
  // A 7 × 5 source; destinations smaller, larger and mixed, inside a buffer with a guard band.
  const WorkingFrame in = ColourfulFrame(7, 5);
  const CurvePoints curve = LiftCurve();
  const RenderSettings s = MakeRenderSettings(curve, kOutputModeLuma, QualifierBuilder());
  struct Case {
    int32_t width, height;
  };
  for (const Case c : {Case{4, 3}, Case{7, 5}, Case{9, 8}, Case{3, 6}, Case{8, 2}}) {
    SCOPED_TRACE(::testing::Message() << "destination " << c.width << "x" << c.height);
    const int32_t stride = 12;  // pixels per destination row, wider than any destination
    std::vector<float> buffer(size_t(stride) * 10 * 4, -9.0f);
    const FrameView source{in.rowBytes(), 7, 5, const_cast<float*>(in.samples.data()),
                           kPixelFormatVUya};
    const FrameView destination{stride * 16, c.width, c.height, buffer.data(), kPixelFormatVUya};
    renderer.Render(source, destination, &s);
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < stride; ++x) {
        const bool inside = x < std::min(7, c.width) && y < std::min(5, c.height);
        const float* p = &buffer[(size_t(y) * stride + x) * 4];
        if (inside) {
          EXPECT_EQ(p[3], 1.0f) << "pixel " << x << "," << y << " not rendered";
        } else {
          EXPECT_EQ(p[3], -9.0f) << "pixel " << x << "," << y << " written outside the overlap";
        }
      }
    }
  }
}

TEST(RendererClassTest, PixelFormatsAndClassFlags) {
  const VXFilter::FilterRenderer base;
  const PixelFormat* formats = nullptr;
  ASSERT_EQ(base.GetPixelFormats(&formats), 1);
  EXPECT_EQ(formats[0], 0x61726762u);  // "bgra"
  EXPECT_EQ(base.GetClassFlag(), 0);

  const LumaCurveFilterRenderer derived;
  const VXFilter::FilterRenderer& asBase = derived;
  ASSERT_EQ(asBase.GetPixelFormats(&formats), 6);
  const uint32_t expected[6] = {0x61724742u, 0x61726742u, 0x61726762u,
                                0x61795556u, 0x61595576u, 0x61797556u};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(formats[i], expected[i]) << "code " << i;
  EXPECT_EQ(std::memcmp(&formats[0], "BGra", 4), 0);
  EXPECT_EQ(asBase.GetClassFlag(), 1);
}

}  // namespace
