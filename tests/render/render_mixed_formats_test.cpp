// A host may hand an input frame whose pixel format differs from the output's: each frame is read
// and written in its own format, so the render equals one whose input was first converted into
// the working format by the conversion service, also when both frames share one block of memory.
#include <gtest/gtest.h>
#include <hostkit/hostkit.h>
#include <vxfx/vxfx_pixel_service.h>
#include <vxfx/vxfx_suites.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugin_path.h"

namespace {

using hostkit::Frame;
using hostkit::Host;

// Every byte of the frame from a simple generator; for the integer Y'CbCr formats that gives
// out-of-studio-range levels too, which the conversions take as they come.
void FillBytes(Frame& f) {
  for (int32_t y = 0; y < f.height(); ++y) {
    auto* row = reinterpret_cast<uint8_t*>(f.Row(y));
    for (size_t i = 0; i < f.rowDataBytes(); ++i) row[i] = uint8_t((i * 37 + size_t(y) * 11) % 251);
  }
}

// Float frames get values in 0..1 (V and U shifted to -0.5..0.5 for the Y'CbCr ones).
void FillFloats(Frame& f) {
  const bool yuv = f.pixelFormat() != VX_PIXEL_FORMAT_BGRA_32F;
  for (int32_t y = 0; y < f.height(); ++y) {
    float* row = f.RowAs<float>(y);
    for (int32_t x = 0; x < f.width(); ++x) {
      for (int32_t c = 0; c < 4; ++c) {
        const float v = float((x * 7 + y * 13 + c * 29) % 97) / 96.0f;
        row[x * 4 + c] = yuv && c < 2 ? v - 0.5f : v;
      }
    }
  }
}

void Fill(Frame& f) {
  if (f.bytesPerPixel() == 16) {
    FillFloats(f);
  } else {
    FillBytes(f);
  }
}

// The frame converted row by row into the working format, as the effect itself converts it.
Frame InWorkingFormat(const Frame& f) {
  Frame working(VX_PIXEL_FORMAT_VUYA_601_32F, f.width(), f.height());
  for (int32_t y = 0; y < f.height(); ++y) {
    EXPECT_EQ(PixelConvert(f.Row(y), 0, MapHostPixelFormat(f.pixelFormat()), working.Row(y), 0,
                           VX_SERVICE_FORMAT_WORKING, f.width(), 1, 4),
              0);
  }
  return working;
}

// Rows wider than the pieces a row is converted in, with a short last piece.
constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 40;

// A softened, limited selection and a curve, so that every stage reads the input.
void StartLimitingHost(Host& host) {
  host.Start();
  host.SetValue("Point 2 X Luma Curve", "96");
  host.SetValue("Point 2 Y Luma Curve", "150");
  host.SetValue("Point 3 X Luma Curve", "255");
  host.SetValue("Point 3 Y Luma Curve", "255");
  host.SetValue("Luma/Start Threshold", "20");
  host.SetValue("Luma/Start Softness", "10");
  host.SetValue("Soften", "3");
}

void ExpectSameRows(const Frame& got, const Frame& want) {
  for (int32_t y = 0; y < got.height(); ++y) {
    ASSERT_EQ(std::memcmp(got.Row(y), want.Row(y), got.rowDataBytes()), 0) << "row " << y;
  }
}

TEST(RenderMixedFormats, EachFrameIsReadInItsOwnFormat) {
  const struct {
    uint32_t input;
    uint32_t output;
  } pairs[] = {
      {VX_PIXEL_FORMAT_BGRA_8U, VX_PIXEL_FORMAT_BGRA_32F},  // a smaller input than output
      {VX_PIXEL_FORMAT_BGRA_32F, VX_PIXEL_FORMAT_BGRA_8U},  // a larger one
      {VX_PIXEL_FORMAT_VUYA_601_8U, VX_PIXEL_FORMAT_VUYA_709_32F},
      {VX_PIXEL_FORMAT_BGRA_16U, VX_PIXEL_FORMAT_VUYA_709_8U},
      {VX_PIXEL_FORMAT_VUYA_709_32F, VX_PIXEL_FORMAT_VUYA_601_16U},
  };
  Host host(BuiltPluginPath());
  StartLimitingHost(host);
  for (const auto& pair : pairs) {
    SCOPED_TRACE(hostkit::PixelFormatName(pair.input) + " into " +
                 hostkit::PixelFormatName(pair.output));
    Frame input(pair.input, kWidth, kHeight);
    Fill(input);
    Frame output(pair.output, kWidth, kHeight);
    ASSERT_EQ(host.Render(input, output).code, VX_ERR_NONE);

    const Frame working = InWorkingFormat(input);
    Frame expected(pair.output, kWidth, kHeight);
    ASSERT_EQ(host.Render(working, expected).code, VX_ERR_NONE);
    ExpectSameRows(output, expected);
  }
}

// Output pixels four times the size of the input ones, written over the input in place: every
// output row must still come from the whole input row.
TEST(RenderMixedFormats, LargerOutputPixelsRenderedInPlace) {
  Host host(BuiltPluginPath());
  StartLimitingHost(host);
  Frame input(VX_PIXEL_FORMAT_BGRA_8U, kWidth, kHeight);
  Fill(input);
  Frame expected(VX_PIXEL_FORMAT_BGRA_32F, kWidth, kHeight);
  ASSERT_EQ(host.Render(input, expected).code, VX_ERR_NONE);

  Frame shared(VX_PIXEL_FORMAT_BGRA_32F, kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    std::memcpy(shared.Row(y), input.Row(y), input.rowDataBytes());
  }
  const Frame sharedInput =
      Frame::Wrap(VX_PIXEL_FORMAT_BGRA_8U, kWidth, kHeight, shared.Row(0), shared.rowBytes());
  ASSERT_EQ(host.Render(sharedInput, shared).code, VX_ERR_NONE);
  ExpectSameRows(shared, expected);
}

// Frames laid over each other in one block of memory, in several ways. Without Soften every pixel
// depends on its own input pixel alone, so the render must give what rendering each row alone
// gives, row after row, from the input row as it stands when its turn comes: the whole input row
// is read before its output row is written, whatever that overwrites.
TEST(RenderMixedFormats, FramesSharingMemoryRenderEachRowFromItsWholeInputRow) {
  struct Layout {
    const char* what;
    uint32_t input;
    uint32_t output;
    ptrdiff_t outputOffset;  // bytes from the input's first pixel to the output's
    int32_t inputRowBytes;
    int32_t outputRowBytes;
  };
  constexpr int32_t k8 = kWidth * 4;
  constexpr int32_t k16 = kWidth * 8;
  constexpr int32_t k32 = kWidth * 16;
  const Layout layouts[] = {
      {"in place", VX_PIXEL_FORMAT_VUYA_601_8U, VX_PIXEL_FORMAT_VUYA_601_8U, 0, k8, k8},
      {"larger pixels in place", VX_PIXEL_FORMAT_BGRA_8U, VX_PIXEL_FORMAT_BGRA_32F, 0, k32, k32},
      {"four pixels along", VX_PIXEL_FORMAT_BGRA_8U, VX_PIXEL_FORMAT_BGRA_8U, 16, k8, k8},
      {"four pixels back", VX_PIXEL_FORMAT_BGRA_8U, VX_PIXEL_FORMAT_BGRA_8U, -16, k8, k8},
      {"the working format, a pixel along", VX_PIXEL_FORMAT_VUYA_601_32F,
       VX_PIXEL_FORMAT_VUYA_601_32F, 16, k32, k32},
      {"the working format, a line back", VX_PIXEL_FORMAT_VUYA_601_32F,
       VX_PIXEL_FORMAT_VUYA_601_32F, -64, k32, k32},
      {"a longer output pitch", VX_PIXEL_FORMAT_BGRA_16U, VX_PIXEL_FORMAT_BGRA_16U, 0, k16,
       k16 + 64},
      {"a shorter output pitch", VX_PIXEL_FORMAT_BGRA_16U, VX_PIXEL_FORMAT_BGRA_16U, 64 * kHeight,
       k16 + 64, k16},
      {"smaller pixels one line along", VX_PIXEL_FORMAT_VUYA_709_32F, VX_PIXEL_FORMAT_VUYA_709_8U,
       64, k32, k32},
      {"the output a row down", VX_PIXEL_FORMAT_BGRA_32F, VX_PIXEL_FORMAT_BGRA_32F, k32, k32, k32},
      {"the output a row up", VX_PIXEL_FORMAT_BGRA_32F, VX_PIXEL_FORMAT_BGRA_32F, -k32, k32, k32},
  };
  Host host(BuiltPluginPath());
  StartLimitingHost(host);
  host.SetValue("Soften", "0");
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    constexpr ptrdiff_t kMargin = 2 * k32;
    std::vector<unsigned char> block(size_t(kMargin) * 2 +
                                     size_t(std::max(layout.inputRowBytes, layout.outputRowBytes)) *
                                         (kHeight + 1));
    unsigned char* inputPixels = block.data() + kMargin;
    unsigned char* outputPixels = inputPixels + layout.outputOffset;
    Frame picture(layout.input, kWidth, kHeight);
    Fill(picture);
    for (int32_t y = 0; y < kHeight; ++y) {
      std::memcpy(inputPixels + ptrdiff_t(y) * layout.inputRowBytes, picture.Row(y),
                  picture.rowDataBytes());
    }

    std::vector<unsigned char> expected = block;
    Frame rowIn(layout.input, kWidth, 1);
    Frame rowOut(layout.output, kWidth, 1);
    for (int32_t y = 0; y < kHeight; ++y) {
      const ptrdiff_t in = kMargin + ptrdiff_t(y) * layout.inputRowBytes;
      const ptrdiff_t out = kMargin + layout.outputOffset + ptrdiff_t(y) * layout.outputRowBytes;
      std::memcpy(rowIn.Row(0), expected.data() + in, rowIn.rowDataBytes());
      ASSERT_EQ(host.Render(rowIn, rowOut).code, VX_ERR_NONE);
      std::memcpy(expected.data() + out, rowOut.Row(0), rowOut.rowDataBytes());
    }

    const Frame input =
        Frame::Wrap(layout.input, kWidth, kHeight, inputPixels, layout.inputRowBytes);
    Frame output = Frame::Wrap(layout.output, kWidth, kHeight, outputPixels, layout.outputRowBytes);
    ASSERT_EQ(host.Render(input, output).code, VX_ERR_NONE);
    const auto differsAt =
        size_t(std::mismatch(block.begin(), block.end(), expected.begin()).first - block.begin());
    EXPECT_EQ(differsAt, block.size())
        << "first differing byte at " << ptrdiff_t(differsAt) - kMargin
        << " from the input's first pixel";
  }
}

// The left part of every row dark, where the luma window leaves whole runs of pixels out, the
// rest in varied colours; made in the working format and stored in the frame's own format.
Frame HalfDarkPicture(uint32_t format) {
  Frame working(VX_PIXEL_FORMAT_VUYA_601_32F, kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    float* row = working.RowAs<float>(y);
    for (int32_t x = 0; x < kWidth; ++x) {
      // Dark pixels of many colours, all inside the RGB cube, below the luma range.
      const bool dark = x < kWidth / 2 + y;
      const float faint = float((x * 5 + y * 3) % 9 - 4) / 1000.0f;
      row[x * 4 + 0] = dark ? faint : float((x * 7 + y) % 41) / 40.0f - 0.5f;
      row[x * 4 + 1] = dark ? -faint : float((x * 5 + y * 3) % 37) / 36.0f - 0.5f;
      row[x * 4 + 2] = dark ? 0.01f + float((x * 13 + y * 7) % 50) / 2500.0f
                            : float((x * 3 + y * 11) % 101) / 100.0f;
      row[x * 4 + 3] = float((x + y) % 9) / 8.0f;
    }
  }
  Frame picture(format, kWidth, kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    EXPECT_EQ(PixelConvert(working.Row(y), 0, VX_SERVICE_FORMAT_WORKING, picture.Row(y), 0,
                           MapHostPixelFormat(format), kWidth, 1, 4),
              0);
  }
  return picture;
}

// An 8-bit or 16-bit frame rendered into its own format gives the bytes of its working-format
// picture rendered into that format, also where the mask leaves whole runs of pixels out (which
// keep the input's bytes), with and without Soften, into another frame and in place.
TEST(RenderMixedFormats, IntegerFramesLeftOutKeepTheBytesOfTheWorkedRender) {
  for (const char* soften : {"0", "3"}) {
    Host host(BuiltPluginPath());
    StartLimitingHost(host);
    host.SetValue("Soften", soften);
    for (const uint32_t format :
         {VX_PIXEL_FORMAT_BGRA_8U, VX_PIXEL_FORMAT_VUYA_601_8U, VX_PIXEL_FORMAT_VUYA_709_8U,
          VX_PIXEL_FORMAT_BGRA_16U, VX_PIXEL_FORMAT_VUYA_601_16U}) {
      SCOPED_TRACE(hostkit::PixelFormatName(format) + ", Soften " + soften);
      Frame input = HalfDarkPicture(format);
      Frame expected(format, kWidth, kHeight);
      ASSERT_EQ(host.Render(InWorkingFormat(input), expected).code, VX_ERR_NONE);
      Frame output(format, kWidth, kHeight);
      ASSERT_EQ(host.Render(input, output).code, VX_ERR_NONE);
      ExpectSameRows(output, expected);
      const Frame inPlace = Frame::Wrap(format, kWidth, kHeight, input.Row(0), input.rowBytes());
      ASSERT_EQ(host.Render(inPlace, input).code, VX_ERR_NONE);
      ExpectSameRows(input, expected);
    }
  }
}

}  // namespace
