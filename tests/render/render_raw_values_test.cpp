// Values far outside the parameters' ranges, as a host that passes raw project values through
// may send them: the effect does not hold them to the ranges it declares (hosts and our tools
// do), it renders them with the same arithmetic, without faults, and reports success.
#include <gtest/gtest.h>
#include <hostkit/hostkit.h>
#include <vxfx/vxfx_suites.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plugin_path.h"

namespace {

using hostkit::Frame;

Frame GreyRamp() {
  Frame f(VX_PIXEL_FORMAT_VUYA_601_32F, 16, 4);
  for (int32_t y = 0; y < f.height(); ++y) {
    float* row = f.RowAs<float>(y);
    for (int32_t x = 0; x < f.width(); ++x) {
      row[x * 4 + 0] = 0.0f;
      row[x * 4 + 1] = 0.0f;
      row[x * 4 + 2] = float(x) / 15.0f;
      row[x * 4 + 3] = 1.0f;
    }
  }
  return f;
}

TEST(RenderRawValues, HugeCurveAndSoftenValuesRenderWithTheSameArithmetic) {
  hostkit::Host host(BuiltPluginPath());
  host.Start();
  const hostkit::ParamModel& model = host.params();
  const Frame input = GreyRamp();

  // Point 1 at X = 1e30: every luma lies below the first point, whose Y is 0, so the curve
  // continues at unit rate: c = v - 1e30, and the blend by a mask of 1 gives c / 255.
  hostkit::ParamValues values = hostkit::DefaultParamValues(model);
  values.values[static_cast<size_t>(model.Find("Point 1 X Luma Curve").index)] = 1e30;
  Frame curved(VX_PIXEL_FORMAT_VUYA_601_32F, 16, 4);
  ASSERT_EQ(host.Render(input, curved, {}, values).code, VX_ERR_NONE);
  for (int32_t x = 0; x < 16; ++x) {
    const float luma = input.RowAs<float>(0)[x * 4 + 2];
    const float c = luma * 255.0f - 1e30f;
    EXPECT_EQ(curved.RowAs<float>(0)[x * 4 + 2], ((c / 255.0f) - luma) * 1.0f + luma) << x;
  }

  // Soften 1e30: the blur's coefficients no longer describe a filter and the softened mask is
  // not a number, which applies the curve (a NaN mask is not below the threshold) and carries the
  // NaN into the luma; chroma and alpha pass through.
  values = hostkit::DefaultParamValues(model);
  values.values[static_cast<size_t>(model.Find("Soften").index)] = 1e30;
  Frame softened(VX_PIXEL_FORMAT_VUYA_601_32F, 16, 4);
  ASSERT_EQ(host.Render(input, softened, {}, values).code, VX_ERR_NONE);
  for (int32_t x = 0; x < 16; ++x) {
    const float* pixel = softened.RowAs<float>(2) + x * 4;
    EXPECT_TRUE(std::isnan(pixel[2])) << x << ": " << pixel[2];
    EXPECT_EQ(pixel[0], 0.0f);
    EXPECT_EQ(pixel[1], 0.0f);
    EXPECT_EQ(pixel[3], 1.0f);
  }
}

}  // namespace
