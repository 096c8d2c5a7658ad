// Test pictures and direct renders through hostkit.
#include "reference_render.h"

#include <gtest/gtest.h>
#include <hostkit/frame.h>
#include <hostkit/param_values.h>
#include <vxfx/vxfx_suites.h>

#include <algorithm>
#include <cstdio>

#include "frei0r_module.h"

namespace lumacurve::frei0r_test {

// Makes repeatable test pictures, renders them through the effect in a hostkit host, and compares
// pixel buffers. A test gives one pattern both to the module and to ReferenceRenderer::Render,
// then hands the two results to SamePixels. Pixels are 32-bit words with blue in the low byte and
// alpha in the high one, which in little-endian memory is the BGRA byte order the frames are
// wrapped as.
std::vector<uint32_t> TestPattern(unsigned width, unsigned height) {
  std::vector<uint32_t> pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      // The max keeps a picture one pixel wide from dividing by zero. At width 101, x 50 and y 10
      // this is 127 + 30 = 157; sums above 255 wrap.
      const uint32_t red = (x * 255u / std::max(width - 1, 1u) + y * 3u) & 0xFFu;
      const uint32_t green = (y * 255u / std::max(height - 1, 1u)) & 0xFFu;
      const uint32_t blue = ((x + y) * 37u) & 0xFFu;
      // Rows 3, 10, 17 and so on carry the varying alpha; x = 24 gives 264, which wraps to 8.
      const uint32_t alpha = y % 7 == 3 ? (x * 11u) & 0xFFu : 0xFFu;
      pixels.push_back(blue | green << 8 | red << 16 | alpha << 24);
    }
  }
  return pixels;
}

::testing::AssertionResult SamePixels(const std::vector<uint32_t>& actual,
                                      const std::vector<uint32_t>& expected) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << actual.size() << " pixels where " << expected.size() << " were expected";
  }
  size_t first = actual.size();
  size_t count = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (count++ == 0) first = i;
  }
  // Returning here keeps actual[first] below in range, since first is still the size when nothing
  // differs.
  if (count == 0) return ::testing::AssertionSuccess();
  char detail[64];
  std::snprintf(detail, sizeof detail, "0x%08X where 0x%08X was expected", actual[first],
                expected[first]);
  return ::testing::AssertionFailure()
         << count << " of " << actual.size() << " pixels differ; first at " << first << " (BGRA "
         << "little-endian) " << detail;
}

ReferenceRenderer::ReferenceRenderer() : host_(EffectPath()) { host_.Start(); }

std::vector<uint32_t> ReferenceRenderer::Render(const std::vector<uint32_t>& input, unsigned width,
                                                unsigned height, const EffectSettings& settings) {
  // Starting from the defaults on each call keeps one render's settings out of the next.
  hostkit::ParamValues values = hostkit::DefaultParamValues(host_.params());
  for (const auto& [key, value] : settings) {
    hostkit::SetParamNumber(host_.params(), values, key, value);
  }
  std::vector<uint32_t> source = input;
  // The filler makes pixels the effect leaves unwritten stand out in a comparison.
  std::vector<uint32_t> target(input.size(), 0xDEADBEEFu);
  const auto w = static_cast<int32_t>(width);
  const auto h = static_cast<int32_t>(height);
  const hostkit::Frame in =
      hostkit::Frame::Wrap(VX_PIXEL_FORMAT_BGRA_8U, w, h, source.data(), w * 4);
  hostkit::Frame out = hostkit::Frame::Wrap(VX_PIXEL_FORMAT_BGRA_8U, w, h, target.data(), w * 4);
  const hostkit::CommandResult result = host_.Render(in, out, {}, values);
  EXPECT_TRUE(result.ok()) << result.Describe();
  return target;
}

}  // namespace lumacurve::frei0r_test
