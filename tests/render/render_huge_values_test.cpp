// Samples near the ends of the float range through hostkit and the built LumaCurve.so: a frame in
// a float format other than the working one renders to finite samples wherever its own are finite.
#include <gtest/gtest.h>
#include <hostkit/hostkit.h>
#include <vxfx/vxfx_pixel_service.h>
#include <vxfx/vxfx_suites.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin_path.h"

namespace {

using hostkit::Frame;
using hostkit::Host;

// The four samples of each probe pixel in memory order: huge samples alone, together and next to
// ordinary ones, and one ordinary pixel.
constexpr int32_t kWidth = 8;
constexpr float kProbes[kWidth][4] = {
    {3.4e38f, 3.4e38f, 3.4e38f, 1.0f},   {-3.4e38f, -3.4e38f, -3.4e38f, 1.0f},
    {FLT_MAX, -FLT_MAX, FLT_MAX, 0.5f},  {3.4e38f, 0.1f, 0.5f, 1.0f},
    {0.0f, 0.0f, 3.4e38f, 1.0f},         {0.2f, -3.4e38f, 0.7f, 0.25f},
    {-FLT_MAX, FLT_MAX, -0.5f, FLT_MAX}, {0.1f, -0.1f, 0.5f, 1.0f},
};

// One pixel of `format` into the working format and back, as the render converts each row.
void RoundTrip(uint32_t format, const float* in, float* out) {
  const uint32_t code = MapHostPixelFormat(format);
  float working[4];
  ASSERT_EQ(PixelConvert(in, 0, code, working, 0, VX_SERVICE_FORMAT_WORKING, 1, 1, 4), 0);
  ASSERT_EQ(PixelConvert(working, 0, VX_SERVICE_FORMAT_WORKING, out, 0, code, 1, 1, 4), 0);
}

// The qualifier selects luma 10 % to 90 % only, so the huge pixels are left as they are and the
// curve lifts the ordinary one: what reaches the output is the two conversions' work.
TEST(RenderHugeValues, HugeFiniteSamplesRenderFinite) {
  Host host(BuiltPluginPath());
  host.Start();
  host.SetValue("Point 2 X Luma Curve", "96");
  host.SetValue("Point 2 Y Luma Curve", "150");
  host.SetValue("Point 3 X Luma Curve", "255");
  host.SetValue("Point 3 Y Luma Curve", "255");
  host.SetValue("Luma/Start Threshold", "10");
  host.SetValue("Luma/End Threshold", "90");
  for (const uint32_t format : {VX_PIXEL_FORMAT_VUYA_709_32F, VX_PIXEL_FORMAT_BGRA_32F}) {
    SCOPED_TRACE(hostkit::PixelFormatName(format));
    Frame input(format, kWidth, 2);
    for (int32_t y = 0; y < 2; ++y) {
      std::memcpy(input.RowAs<float>(y), kProbes, sizeof kProbes);
    }
    Frame output(format, kWidth, 2);
    ASSERT_EQ(host.Render(input, output).code, VX_ERR_NONE);
    for (int32_t y = 0; y < 2; ++y) {
      const float* row = output.RowAs<float>(y);
      for (int32_t x = 0; x < kWidth; ++x) {
        float expected[4];
        RoundTrip(format, kProbes[x], expected);
        for (int32_t c = 0; c < 4; ++c) {
          SCOPED_TRACE("row " + std::to_string(y) + ", pixel " + std::to_string(x) + ", sample " +
                       std::to_string(c));
          EXPECT_TRUE(std::isfinite(row[x * 4 + c])) << row[x * 4 + c];
          if (x + 1 < kWidth) {
            EXPECT_EQ(row[x * 4 + c], expected[c]);
          }
        }
      }
      EXPECT_GT(row[(kWidth - 1) * 4 + 2], kProbes[kWidth - 1][2]) << "the curve lifts the last";
    }
  }
}

}  // namespace
