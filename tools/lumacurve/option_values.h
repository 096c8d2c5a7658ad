// Parsing the texts of command-line options: frame sizes, fractions and output depths.
#pragma once

#include <vxfx/vxfx_core.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace lumacurve {

struct FrameSize {
  int32_t width = 0;
  int32_t height = 0;
};

// The sample type an image is read in or written with.
enum class SampleDepth { Uint8, Uint16, Half, Float };

// "WxH" with both sides positive ("1920x1080"). Throws std::invalid_argument naming option and
// text.
FrameSize ParseFrameSize(std::string_view option, std::string_view text);

// "N/D" with both parts positive, or a whole number N meaning N/1.
VXRational ParseRational(std::string_view option, std::string_view text);

// "X/Y,X/Y": the horizontal and the vertical factor.
struct DownsampleFactors {
  VXRational x{1, 1};
  VXRational y{1, 1};
};
DownsampleFactors ParseDownsample(std::string_view option, std::string_view text);

// "8", "16" or "float".
SampleDepth ParseDepth(std::string_view option, std::string_view text);

}  // namespace lumacurve
