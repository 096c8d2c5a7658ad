// Frames for the bridge tests and the effect rendered directly through hostkit, to hold the
// module's output against.
#pragma once

#include <gtest/gtest.h>
#include <hostkit/host.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lumacurve::frei0r_test {

// A colourful BGRA8888 picture: hues across, saturation and luma down, opaque but for a band of
// varying alpha, so that curve and qualifier both have something to change.
std::vector<uint32_t> TestPattern(unsigned width, unsigned height);

// Parameter values in the effect's units, keyed as the command-line tool keys them.
using EffectSettings = std::vector<std::pair<std::string, double>>;

// Equal sizes and bytes; otherwise the count of differing pixels and the first of them.
::testing::AssertionResult SamePixels(const std::vector<uint32_t>& actual,
                                      const std::vector<uint32_t>& expected);

class ReferenceRenderer {
 public:
  ReferenceRenderer();
  // The frame rendered as "bgra" with the defaults and settings applied in order.
  std::vector<uint32_t> Render(const std::vector<uint32_t>& input, unsigned width, unsigned height,
                               const EffectSettings& settings);
  const hostkit::ParamModel& params() const { return host_.params(); }

 private:
  hostkit::Host host_;
};

}  // namespace lumacurve::frei0r_test
