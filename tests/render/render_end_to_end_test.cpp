// The render command end to end: hostkit drives the built LumaCurve.so through EffectMain with
// frames of every accepted format, faults, split views, output modes, soften scaling and pitches.
#include <gtest/gtest.h>
#include <hostkit/hostkit.h>
#include <sys/mman.h>
#include <vxfx/vxfx_suites.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin_path.h"

namespace {

using hostkit::Frame;
using hostkit::Host;
using hostkit::RenderOptions;
using hostkit::RowOrder;

// Four floats per pixel in the order V, U, Y, A, so the tests find luma at sample 2 and alpha at
// sample 3 of each group of four.
constexpr uint32_t kVUya = VX_PIXEL_FORMAT_VUYA_601_32F;
constexpr uint32_t kBgra8 = VX_PIXEL_FORMAT_BGRA_8U;

// Hands back a host on which Start has already run, so a test can set faults and values and render
// at once.
std::unique_ptr<Host> StartedHost(hostkit::HostOptions options = {}) {
  auto host = std::make_unique<Host>(BuiltPluginPath(), std::move(options));
  host->Start();
  return host;
}

// Copies the bytes instead of casting the pointer, which keeps clear of aliasing rules. Comparing
// the patterns is stricter than ==: it tells 0.0f from -0.0f, and equal NaN patterns match.
uint32_t Bits(float v) {
  uint32_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Distance in units in the last place between two finite floats of the same sign.
int64_t UlpDistance(float a, float b) {
  // Floats of one sign that are neighbours have neighbouring integer patterns, so the difference
  // counts the steps between them. Widening to 64 bits first keeps the subtraction from
  // overflowing. Across the sign the number means nothing: 0.0f and -0.0f come out 2^31 apart.
  return std::llabs(int64_t(int32_t(Bits(a))) - int64_t(int32_t(Bits(b))));
}

// A working-format frame of varied colours: luma across, chroma and alpha varying.
void FillWorking(Frame& f) {
  for (int32_t y = 0; y < f.height(); ++y) {
    float* row = f.RowAs<float>(y);
    for (int32_t x = 0; x < f.width(); ++x) {
      // The moduli 11, 7, 101 and 5 share no factor, so the channels drift against each other.
      // Pixel (1,2) gets V = 0.4 * 5 / 10 - 0.2 = 0, U = 0.2 - 0.4 * 5 / 6 = about -0.133, Y =
      // 0.13 and A = 0.2 + 0.8 * 3 / 4 = 0.8. Alpha stays within 0.2 to 1, which lets a test tell
      // a filled pixel from a zero one.
      row[x * 4 + 0] = 0.4f * float((x + 2 * y) % 11) / 10.0f - 0.2f;
      row[x * 4 + 1] = 0.2f - 0.4f * float((3 * x + y) % 7) / 6.0f;
      row[x * 4 + 2] = float((x * 7 + y * 3) % 101) / 100.0f;
      row[x * 4 + 3] = 0.2f + 0.8f * float((x + y) % 5) / 4.0f;
    }
  }
}

// In-range samples for every format: studio levels for the integer Y'CbCr formats.
void FillAny(Frame& f) {
  const uint32_t format = f.pixelFormat();
  for (int32_t y = 0; y < f.height(); ++y) {
    for (int32_t x = 0; x < f.width(); ++x) {
      // A single index per pixel, multiplied by a different factor for each channel. The products
      // stay far inside int32_t: the widest frame here ends at 16384 * 5 + 17 = 81937, which times
      // 53 is about 4.3 million.
      const int32_t i = x * 5 + y * 17;
      switch (format) {
        case VX_PIXEL_FORMAT_BGRA_8U: {
          uint8_t* p = f.RowAs<uint8_t>(y) + x * 4;
          p[0] = uint8_t(i * 37 % 256), p[1] = uint8_t(i * 11 % 256), p[2] = uint8_t(i * 53 % 256);
          p[3] = uint8_t(i * 29 % 256);
          break;
        }
        case VX_PIXEL_FORMAT_VUYA_601_8U:
        case VX_PIXEL_FORMAT_VUYA_709_8U: {
          uint8_t* p = f.RowAs<uint8_t>(y) + x * 4;
          // Chroma covers 16 to 240, since the remainder is at most 224. Luma below covers 16 to
          // 235 with a remainder of at most 219, while alpha uses the full byte.
          p[0] = uint8_t(16 + i * 37 % 225), p[1] = uint8_t(16 + i * 11 % 225);
          p[2] = uint8_t(16 + i * 53 % 220), p[3] = uint8_t(i * 29 % 256);
          break;
        }
        case VX_PIXEL_FORMAT_BGRA_16U: {
          uint16_t* p = f.RowAs<uint16_t>(y) + x * 4;
          p[0] = uint16_t(i * 3701 % 65536), p[1] = uint16_t(i * 1103 % 65536);
          p[2] = uint16_t(i * 5303 % 65536), p[3] = uint16_t(i * 2903 % 65536);
          break;
        }
        case VX_PIXEL_FORMAT_VUYA_601_16U: {
          uint16_t* p = f.RowAs<uint16_t>(y) + x * 4;
          // The 8-bit studio limits times 256: chroma ends at 4096 + 57344 = 61440 = 240 * 256,
          // and luma at 4096 + 56064 = 60160 = 235 * 256.
          p[0] = uint16_t(4096 + i * 3701 % 57345), p[1] = uint16_t(4096 + i * 1103 % 57345);
          p[2] = uint16_t(4096 + i * 5303 % 56065), p[3] = uint16_t(i * 2903 % 65536);
          break;
        }
        case VX_PIXEL_FORMAT_BGRA_32F: {
          float* p = f.RowAs<float>(y) + x * 4;
          p[0] = float(i * 37 % 256) / 255.0f, p[1] = float(i * 11 % 256) / 255.0f;
          p[2] = float(i * 53 % 256) / 255.0f, p[3] = float(i * 29 % 256) / 255.0f;
          break;
        }
        default: {  // the two float Y'CbCr formats
          float* p = f.RowAs<float>(y) + x * 4;
          // Chroma is centred on zero and runs from -0.5 to 0.5; luma and alpha run from 0 to 1.
          p[0] = float(i * 37 % 101) / 100.0f - 0.5f, p[1] = float(i * 11 % 101) / 100.0f - 0.5f;
          p[2] = float(i * 53 % 101) / 100.0f, p[3] = float(i * 29 % 101) / 100.0f;
          break;
        }
      }
    }
  }
}

// GoogleTest builds a new fixture for each test, so faults, values and ledger counts set in one
// test don't reach the next. Within a test the host is shared, which is why loops over cases reset
// its values themselves.
class RenderEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { host = StartedHost(); }
  std::unique_ptr<Host> host;
};

TEST_F(RenderEndToEndTest, EveryFormatRendersCloseToTheInputWithDefaults) {
  for (uint32_t format : hostkit::kPixelFormats) {
    SCOPED_TRACE(hostkit::PixelFormatName(format));
    // 37 columns are no multiple of 4 or 8, so code that takes pixels in such groups also has a
    // remainder to get right.
    Frame input(format, 37, 9);
    FillAny(input);
    Frame output(format, 37, 9);
    const hostkit::CommandResult result = host->Render(input, output);
    ASSERT_EQ(result.code, 0) << result.Describe();
    for (int32_t y = 0; y < input.height(); ++y) {
      for (int32_t x = 0; x < input.width(); ++x) {
        SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
        for (int c = 0; c < 4; ++c) {
          SCOPED_TRACE(::testing::Message() << "channel " << c);
          const size_t bytes = input.bytesPerPixel();
          // The pixel size picks the sample type: 4 bytes mean four uint8_t, 8 mean four uint16_t
          // and the rest are floats. Integer samples may move by one code, and the casts to int
          // keep the difference from wrapping.
          if (bytes == 4) {
            EXPECT_LE(std::abs(int(input.RowAs<uint8_t>(y)[x * 4 + c]) -
                               int(output.RowAs<uint8_t>(y)[x * 4 + c])),
                      1);
          } else if (bytes == 8) {
            EXPECT_LE(std::abs(int(input.RowAs<uint16_t>(y)[x * 4 + c]) -
                               int(output.RowAs<uint16_t>(y)[x * 4 + c])),
                      1);
          } else {
            const float in = input.RowAs<float>(y)[x * 4 + c];
            const float out = output.RowAs<float>(y)[x * 4 + c];
            if (format == kVUya) {
              // V, U and A as they were; the identity spline's arithmetic may round Y.
              if (c == 2)
                EXPECT_LE(UlpDistance(in, out), 2) << in << " became " << out;
              else
                EXPECT_EQ(Bits(in), Bits(out));
            } else {
              // An absolute tolerance, because a count of float steps is useless around zero: a
              // sample of 0 that returns as -1e-8 is negligible here but would be a huge distance
              // in units in the last place.
              EXPECT_NEAR(in, out, 2e-6f);
            }
          }
        }
      }
    }
  }
}

TEST_F(RenderEndToEndTest, UnacceptedFormatIs514AndLeavesTheOutput) {
  // Only the host's answer about the format is changed; both frames remain ordinary working-format
  // buffers.
  host->faults().reportedPixelFormat = 0x34333231u;  // "1234"
  Frame input(kVUya, 8, 4);
  FillWorking(input);
  Frame output(kVUya, 8, 4);
  // A known pattern makes a write to the output visible. The clone has to be taken after the fill
  // and before the render.
  output.Fill(std::byte{0x5a});
  const Frame before = output.Clone();
  // Clears what starting the host recorded, so the counts below belong to this one render.
  host->ResetLedger();
  const hostkit::CommandResult result = host->Render(input, output);
  EXPECT_EQ(result.code, 514);
  EXPECT_FALSE(result.hasMessage);
  for (int32_t y = 0; y < 4; ++y) {
    EXPECT_EQ(std::memcmp(output.Row(y), before.Row(y), output.rowDataBytes()), 0) << "row " << y;
  }
  const hostkit::HostLedger ledger = host->ledger();
  // The suite has to be given back on the error path too. If it was never acquired, at() throws
  // and the test fails instead of passing on a missing entry.
  EXPECT_EQ(ledger.suitesAcquired.at(VX_PIXEL_FORMAT_SUITE_NAME), 1);
  EXPECT_EQ(ledger.suitesReleased.at(VX_PIXEL_FORMAT_SUITE_NAME), 1);
  EXPECT_EQ(ledger.copyRectCalls, 0);
}

TEST_F(RenderEndToEndTest, MissingSuiteIs516AndRendersAsBgra) {
  host->faults().unavailableSuites.insert(VX_PIXEL_FORMAT_SUITE_NAME);
  // Luma view turns the coloured input grey, so a plain copy of the input can't pass for a render.
  host->SetValue("Output", "Luma");
  Frame input(kBgra8, 6, 3);
  FillAny(input);
  Frame output(kBgra8, 6, 3);
  host->ResetLedger();
  const hostkit::CommandResult result = host->Render(input, output);
  EXPECT_EQ(result.code, 516);
  EXPECT_TRUE(result.hasMessage);
  EXPECT_EQ(result.message, "Not able to acquire VXFX Suite.");
  // Without the suite there is nothing to ask, so the render has to settle on a format with no
  // query at all. It still draws the picture while returning an error code.
  EXPECT_EQ(host->ledger().pixelFormatQueries, 0);
  // Luma view in "bgra": grey and opaque everywhere.
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 6; ++x) {
      const uint8_t* p = output.RowAs<uint8_t>(y) + x * 4;
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255) << "pixel " << x << "," << y;
    }
  }
}

// In Luma view a processed working-format pixel has V = U = 0 and A = 1; a copied one is the input.
bool Processed(const float* p) { return p[0] == 0.0f && p[1] == 0.0f && p[3] == 1.0f; }

TEST_F(RenderEndToEndTest, SplitViewProcessesOneSideAndCopiesTheOther) {
  // processedRows and processedColumns are exclusive limits counted from the top left corner. copy
  // is the rest of the frame, which the host is expected to be asked to copy.
  struct Case {
    const char* layout;
    double percent;
    int32_t processedRows, processedColumns;
    VXRect copy;
  };
  // The odd height shows how the split line is rounded. 50 % of 1081 is 540.5 and gives row 540.
  // 50.9 % would be row 550 if the fraction counted, but 540 is expected again, so the percentage
  // is cut to 50 before it is applied.
  const int32_t w = 10, h = 1081;
  const Case cases[] = {
      {"Horizontal", 50.0, 540, w, {0, 540, w, h}}, {"Horizontal", 50.9, 540, w, {0, 540, w, h}},
      {"Horizontal", 0.0, 0, w, {0, 0, w, h}},      {"Horizontal", 100.0, h, w, {0, h, w, h}},
      {"Vertical", 50.0, h, 5, {5, 0, w, h}},
  };
  Frame input(kVUya, w, h);
  FillWorking(input);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.layout << " " << c.percent << "%");
    // The cases share one host, so each starts from the default values and not from the previous
    // layout and percentage.
    host->ResetValues();
    host->SetValue("Output", "Luma");
    host->SetValue("Show Split View", "on");
    host->SetValue("Layout", c.layout);
    host->SetNumber("Split View Percent", c.percent);
    Frame output(kVUya, w, h);
    output.Fill(std::byte{0xff});  // NaN everywhere, neither processed nor a copy
    host->ResetLedger();
    const hostkit::CommandResult result = host->Render(input, output);
    ASSERT_EQ(result.code, 0) << result.Describe();
    const hostkit::HostLedger ledger = host->ledger();
    // Exactly one copy is expected even at 100 %, where the rectangle runs from row 1081 to row
    // 1081 and is empty.
    EXPECT_EQ(ledger.copyRectCalls, 1);
    // Source and destination must be the same rectangle, or the copied part would shift against
    // the processed one.
    for (const VXRect& r : {ledger.lastCopySourceRect, ledger.lastCopyDestinationRect}) {
      EXPECT_EQ(r.left, c.copy.left);
      EXPECT_EQ(r.top, c.copy.top);
      EXPECT_EQ(r.right, c.copy.right);
      EXPECT_EQ(r.bottom, c.copy.bottom);
    }
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const float* out = output.RowAs<float>(y) + x * 4;
        const float* in = input.RowAs<float>(y) + x * 4;
        // One test serves both layouts, because the limit on the axis that isn't split equals the
        // full width or height.
        if (y < c.processedRows && x < c.processedColumns) {
          ASSERT_TRUE(Processed(out)) << "pixel " << x << "," << y << " not processed";
        } else {
          // 16 bytes are one whole pixel. Comparing memory demands the very same bits, and the
          // fatal assertion stops at the first bad pixel instead of reporting thousands.
          ASSERT_EQ(std::memcmp(out, in, 16), 0) << "pixel " << x << "," << y << " not copied";
        }
      }
    }
  }
}

TEST_F(RenderEndToEndTest, FailedRectangleCopyStillRendersTheSplitSide) {
  // The host's copy callback reports an error. The render is still expected to return 0 and to
  // finish its own side.
  host->faults().copyRectResult = 9;
  host->SetValue("Output", "Luma");
  host->SetValue("Show Split View", "on");
  Frame input(kVUya, 6, 10);
  FillWorking(input);
  Frame output(kVUya, 6, 10);
  const hostkit::CommandResult result = host->Render(input, output);
  EXPECT_EQ(result.code, 0) << result.Describe();
  // No percentage is set, so the default line applies; the checks place it at row 5 of 10, with
  // rows 0 to 4 processed.
  for (int32_t y = 0; y < 5; ++y) {
    EXPECT_TRUE(Processed(output.RowAs<float>(y))) << "row " << y;
  }
  // FillWorking never writes an alpha below 0.2, so a zero here can't have come from the input,
  // nor from a processed pixel, whose alpha is 1.
  EXPECT_EQ(output.RowAs<float>(5)[3], 0.0f) << "the host's failed copy left row 5 as it was";
}

TEST_F(RenderEndToEndTest, ShowMaskOverridesOutput) {
  host->SetValue("Output", "Luma");
  host->SetValue("Show Mask", "on");
  // The control is in percent, so 50 puts the edge at a luma of 0.5, with two of the test lumas on
  // either side. No softness is set, and the mask is expected to be exactly 0 or 1.
  host->SetNumber("Luma/Start Threshold", 50.0);
  Frame input(kVUya, 4, 1);
  const float lumas[4] = {0.1f, 0.3f, 0.7f, 0.9f};
  for (int x = 0; x < 4; ++x) {
    float* p = input.RowAs<float>(0) + x * 4;
    // Chroma away from zero and an alpha of 0.5 prove that the mask view writes all four samples
    // and carries none over from the input.
    p[0] = 0.05f, p[1] = -0.05f, p[2] = lumas[x], p[3] = 0.5f;
  }
  Frame output(kVUya, 4, 1);
  ASSERT_EQ(host->Render(input, output).code, 0);
  for (int x = 0; x < 4; ++x) {
    SCOPED_TRACE(::testing::Message() << "luma " << lumas[x]);
    const float* p = output.RowAs<float>(0) + x * 4;
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 0.0f);
    // Luma view would return 0.1, 0.3, 0.7 and 0.9 here; values of only 0 and 1 show that the mask
    // won.
    EXPECT_EQ(p[2], lumas[x] < 0.5f ? 0.0f : 1.0f);
    EXPECT_EQ(p[3], 1.0f);
  }
}

TEST_F(RenderEndToEndTest, MaskAtTheThresholdAppliesTheCurveAndJustBelowDoesNot) {
  // A ramp from exactly 0 (start threshold equal to its softness): greys around a mask of 0.001
  // are spaced finely enough for one of them to land on it.
  host->SetNumber("Point 2 X Luma Curve", 128.0);
  // Lifts the middle of the curve, 128 to 200, so that a pixel the curve reaches gets a different
  // luma.
  host->SetNumber("Point 2 Y Luma Curve", 200.0);
  host->SetNumber("Point 3 X Luma Curve", 255.0);
  host->SetNumber("Point 3 Y Luma Curve", 255.0);
  // Wide enough to cover the reciprocal estimate's error around the expected grey.
  const int32_t n = 65536;
  bool found = false;
  // Whether some float gives a mask of exactly 0.001f depends on rounding, which changes with the
  // softness. The widths are tried in turn, and the first usable one ends the loop.
  for (double softness : {50.0, 40.0, 25.0, 60.0, 33.0, 80.0}) {
    host->SetNumber("Luma/Start Threshold", softness);
    host->SetNumber("Luma/Start Softness", softness);
    // Consecutive floats around the grey whose mask should be 0.001.
    Frame input(kVUya, n, 1);
    // The ramp rises from 0 to 1 over softness / 100, so a mask of 0.001 lies at 0.001 times that
    // width: 0.0005 for a softness of 50.
    float y0 = float(0.001 * softness / 100.0);
    // Steps back 32768 floats so that the expected grey falls in the middle of the row. Near
    // 0.0005 neighbouring floats are about 5.8e-11 apart, so the row reaches roughly 0.4 % to each
    // side.
    for (int i = 0; i < n / 2; ++i) y0 = std::nextafter(y0, 0.0f);
    float value = y0;
    for (int32_t x = 0; x < n; ++x) {
      float* p = input.RowAs<float>(0) + x * 4;
      p[0] = p[1] = 0.0f, p[2] = value, p[3] = 1.0f;
      value = std::nextafter(value, 1.0f);
    }
    host->SetValue("Show Mask", "on");
    Frame masks(kVUya, n, 1);
    ASSERT_EQ(host->Render(input, masks).code, 0);
    int32_t at = -1;
    // Starts at 1 because every candidate is judged together with the pixel before it. That
    // neighbour must have a mask above 0 yet below 0.001, so it lies on the ramp and just misses
    // the limit.
    for (int32_t x = 1; x < n && at < 0; ++x) {
      const float m = masks.RowAs<float>(0)[x * 4 + 2];
      const float before = masks.RowAs<float>(0)[(x - 1) * 4 + 2];
      if (m == 0.001f && before < 0.001f && before > 0.0f) at = x;
    }
    // No usable pair at this softness proves nothing either way, so the next one is tried.
    if (at < 0) continue;
    found = true;
    host->SetValue("Show Mask", "off");
    Frame output(kVUya, n, 1);
    ASSERT_EQ(host->Render(input, output).code, 0);
    const float* in = input.RowAs<float>(0);
    const float* out = output.RowAs<float>(0);
    // The limit itself belongs to the treated side: at 0.001 the luma must change, while one float
    // lower it must keep its exact bits.
    EXPECT_NE(Bits(out[at * 4 + 2]), Bits(in[at * 4 + 2])) << "mask 0.001 left the luma";
    EXPECT_EQ(Bits(out[(at - 1) * 4 + 2]), Bits(in[(at - 1) * 4 + 2]))
        << "a mask below 0.001 changed the luma";
    break;
  }
  // Keeps the test from passing without having compared a single pair.
  EXPECT_TRUE(found) << "no grey with a mask of exactly 0.001 next to one below";
}

// The rendered picture of input with the host's current values.
std::vector<float> RenderedSamples(Host& host, const Frame& input, const RenderOptions& options) {
  Frame output(kVUya, input.width(), input.height());
  // A non-fatal check, since GoogleTest's fatal assertions can't be used in a function that
  // returns a value.
  EXPECT_EQ(host.Render(input, output, options).code, 0);
  std::vector<float> samples;
  for (int32_t y = 0; y < output.height(); ++y) {
    const float* row = output.RowAs<float>(y);
    // Takes only width * 4 samples of each row, so row padding never enters a comparison.
    samples.insert(samples.end(), row, row + output.width() * 4);
  }
  return samples;
}

TEST_F(RenderEndToEndTest, BlurSizesFollowDownsamplingAndPixelAspect) {
  // A bright square on dark: the softened mask shows how far the blur reaches each way.
  Frame input(kVUya, 48, 40);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 48; ++x) {
      float* p = input.RowAs<float>(y) + x * 4;
      p[0] = p[1] = 0.0f;
      // Against the threshold of 0.5 set below, the 12 by 12 square gets a mask of 1 and its
      // surroundings 0, so softer values can come only from the blur.
      p[2] = (x >= 18 && x < 30 && y >= 14 && y < 26) ? 0.9f : 0.1f;
      p[3] = 1.0f;
    }
  }
  host->SetValue("Show Mask", "on");
  host->SetNumber("Luma/Start Threshold", 50.0);
  // Changes the softening and the render options alone; the mask view and threshold set above stay
  // in force for every call.
  const auto render = [&](double soften, VXRational sx, VXRational sy, VXRational aspect) {
    host->SetNumber("Soften", soften);
    RenderOptions options;
    options.downsampleX = sx;
    options.downsampleY = sy;
    options.pixelAspectRatio = aspect;
    return RenderedSamples(*host, input, options);
  };
  const VXRational one{1, 1}, half{1, 2}, two{2, 1};
  // Soften 10 at half resolution blurs by 7.071068 each way, as Soften 5 at full resolution.
  EXPECT_EQ(render(10.0, half, half, one), render(5.0, one, one, one));
  // Pixels twice as wide: 20 along rows and 14.142136 along columns, as Soften 20 at half
  // resolution with the same pixels.
  const std::vector<float> wide = render(10.0, one, one, two);
  // Compared float for float without a tolerance: settings that lead to the same blur sizes must
  // give the same picture.
  EXPECT_EQ(wide, render(20.0, half, half, two));
  // Without this, a render that ignored the pixel aspect altogether could pass the comparison
  // above.
  EXPECT_NE(wide, render(10.0, one, one, one));
  // A zero denominator counts as 1.
  EXPECT_EQ(render(10.0, {1, 0}, {1, 0}, {1, 0}), render(10.0, one, one, one));
  // Soften 0 leaves the mask hard whatever the factors.
  const std::vector<float> hard = render(0.0, half, two, two);
  // Starts at 2 and steps by 4 to visit luma only, where the mask view puts the mask.
  for (size_t i = 2; i < hard.size(); i += 4) {
    ASSERT_TRUE(hard[i] == 0.0f || hard[i] == 1.0f) << "sample " << i;
  }
}

TEST_F(RenderEndToEndTest, WideFrameTakesTheLentRowBuffer) {
  // The width is one pixel more than 16384, or 2^14.
  Frame input(kBgra8, 16385, 2);
  FillAny(input);
  Frame output(kBgra8, 16385, 2);
  ASSERT_EQ(host->Render(input, output).code, 0);
  for (int32_t y = 0; y < 2; ++y) {
    // Every 13th column keeps the number of checks down, but the last one visited is 13 * 1260 =
    // 16380. The final pixel, column 16384, is therefore checked after the loop.
    for (int32_t x = 0; x < 16385; x += 13) {
      for (int c = 0; c < 4; ++c) {
        ASSERT_LE(std::abs(int(input.RowAs<uint8_t>(y)[x * 4 + c]) -
                           int(output.RowAs<uint8_t>(y)[x * 4 + c])),
                  1)
            << "pixel " << x << "," << y << " channel " << c;
      }
    }
  }
  EXPECT_EQ(output.RowAs<uint8_t>(1)[16384 * 4 + 3], input.RowAs<uint8_t>(1)[16384 * 4 + 3]);
}

TEST_F(RenderEndToEndTest, BottomUpFramesRenderRowByRow) {
  host->SetValue("Output", "Luma");
  struct Case {
    RowOrder input, output;
  };
  // Covers each pairing with at least one bottom-up frame; the other tests cover two frames in the
  // default order.
  for (const Case c :
       {Case{RowOrder::BottomUp, RowOrder::BottomUp}, Case{RowOrder::BottomUp, RowOrder::TopDown},
        Case{RowOrder::TopDown, RowOrder::BottomUp}}) {
    SCOPED_TRACE(::testing::Message()
                 << "input " << (c.input == RowOrder::BottomUp ? "bottom-up" : "top-down")
                 << ", output " << (c.output == RowOrder::BottomUp ? "bottom-up" : "top-down"));
    Frame input(kVUya, 7, 5, c.input);
    FillWorking(input);
    Frame output(kVUya, 7, 5, c.output);
    // Confirms that the requested order took effect, since two top-down frames would make the case
    // pointless.
    ASSERT_TRUE(input.bottomUp() || output.bottomUp());
    ASSERT_EQ(host->Render(input, output).code, 0);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 7; ++x) {
        SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
        const float* in = input.RowAs<float>(y) + x * 4;
        const float* out = output.RowAs<float>(y) + x * 4;
        EXPECT_TRUE(Processed(out));
        // RowAs takes the picture row whatever the memory order, so a flipped render shows up
        // here: in column 0 the luma is 0.00 in row 0 and 0.12 in row 4.
        EXPECT_LE(UlpDistance(in[2], out[2]), 2);
      }
    }
  }
}

TEST_F(RenderEndToEndTest, SmallerOutputIsRenderedOnTheOverlapOnly) {
  Frame input(kVUya, 12, 9);
  FillWorking(input);
  // A split line at 100 % lies beyond the smaller output in either layout.
  for (const char* layout : {"", "Horizontal", "Vertical"}) {
    SCOPED_TRACE(::testing::Message() << "split view " << (*layout != '\0' ? layout : "off"));
    // Switches the split view of the previous pass off again before this pass chooses its own.
    host->ResetValues();
    host->SetValue("Output", "Luma");
    if (*layout != '\0') {
      host->SetValue("Show Split View", "on");
      host->SetValue("Layout", layout);
      host->SetNumber("Split View Percent", 100.0);
    }
    // The output sits in a wider, taller block whose margin must stay untouched.
    std::vector<float> block(size_t(20) * 12 * 4, 42.0f);
    // An 8 by 6 window at the start of a block 20 pixels wide and 12 high. The pitch is 20 pixels
    // of 16 bytes, or 320 bytes, so each output row is followed by 12 pixels of margin.
    Frame output = Frame::Wrap(kVUya, 8, 6, block.data(), 20 * 16);
    ASSERT_EQ(host->Render(input, output).code, 0);
    for (int32_t y = 0; y < 12; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        const float* p = &block[(size_t(y) * 20 + x) * 4];
        // The whole window must be processed although the input is larger, and every pixel to its
        // right or below must still hold the 42 in its alpha.
        if (x < 8 && y < 6) {
          EXPECT_TRUE(Processed(p)) << "pixel " << x << "," << y << " not rendered";
        } else {
          EXPECT_EQ(p[3], 42.0f) << "pixel " << x << "," << y << " written outside the output";
        }
      }
    }
  }
}

// Hosts hand decoded frames in memory they map read-only: the input is only ever read, whatever
// the settings and however much of it a split view copies.
TEST_F(RenderEndToEndTest, ReadOnlyInputRendersAsFromWritableMemory) {
  constexpr int32_t kWidth = 67;
  constexpr int32_t kHeight = 23;
  for (const uint32_t format : hostkit::kPixelFormats) {
    Frame writable(format, kWidth, kHeight);
    FillAny(writable);
    // The mapping is packed without padding, so this serves both as the size of each copy and as
    // the pitch of the wrapped frame.
    const size_t rowBytes = writable.rowDataBytes();
    const size_t bytes = rowBytes * kHeight;
    void* mapping =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    for (int32_t y = 0; y < kHeight; ++y) {
      std::memcpy(static_cast<std::byte*>(mapping) + rowBytes * size_t(y), writable.Row(y),
                  rowBytes);
    }
    // Must follow the copying above. From here on, a write to the input raises a memory fault and
    // ends the test program, so even a store that puts back the same value is caught.
    ASSERT_EQ(mprotect(mapping, bytes, PROT_READ), 0);
    const Frame readOnly =
        Frame::Wrap(format, kWidth, kHeight, mapping, static_cast<int32_t>(rowBytes));
    // "composite" names the plain render and changes no setting; the other two each switch on one
    // control below.
    for (const char* view : {"composite", "mask", "split"}) {
      SCOPED_TRACE(::testing::Message() << hostkit::PixelFormatName(format) << ", " << view);
      host->ResetValues();
      // Threshold, softening and a bent curve are all active, so the input is read by a render
      // that has real work to do.
      host->SetNumber("Luma/Start Threshold", 30.0);
      host->SetNumber("Soften", 4.0);
      host->SetNumber("Point 2 X Luma Curve", 100.0);
      host->SetNumber("Point 2 Y Luma Curve", 160.0);
      host->SetNumber("Point 3 X Luma Curve", 255.0);
      host->SetNumber("Point 3 Y Luma Curve", 255.0);
      if (std::string(view) == "mask") host->SetValue("Show Mask", "on");
      if (std::string(view) == "split") host->SetValue("Show Split View", "on");
      Frame fromReadOnly(format, kWidth, kHeight);
      Frame fromWritable(format, kWidth, kHeight);
      ASSERT_EQ(host->Render(readOnly, fromReadOnly).code, 0);
      ASSERT_EQ(host->Render(writable, fromWritable).code, 0);
      for (int32_t y = 0; y < kHeight; ++y) {
        // Both inputs hold the same samples, so the two renders must match byte for byte.
        EXPECT_EQ(std::memcmp(fromReadOnly.Row(y), fromWritable.Row(y), rowBytes), 0)
            << "row " << y;
      }
    }
    // Released only after the last view, because the wrapped frame points into this memory.
    munmap(mapping, bytes);
  }
}

}  // namespace
