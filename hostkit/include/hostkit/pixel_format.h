// Host pixel formats as hostkit knows them: their four-character names and the bytes of one pixel.
#pragma once

#include <vxfx/vxfx_suites.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hostkit {

// The eight codes a frame may carry, in the order the plug-in announces them.
inline constexpr std::array<uint32_t, 8> kPixelFormats = {
    VX_PIXEL_FORMAT_BGRA_32F,    VX_PIXEL_FORMAT_VUYA_601_32F, VX_PIXEL_FORMAT_VUYA_709_8U,
    VX_PIXEL_FORMAT_BGRA_16U,    VX_PIXEL_FORMAT_VUYA_601_16U, VX_PIXEL_FORMAT_BGRA_8U,
    VX_PIXEL_FORMAT_VUYA_601_8U, VX_PIXEL_FORMAT_VUYA_709_32F};

// True for one of the eight codes above.
bool IsKnownPixelFormat(uint32_t code);

// 16 for the float formats, 8 for the 16-bit ones, 4 for the 8-bit ones; 0 for an unknown code.
size_t BytesPerPixel(uint32_t code);

// The four characters of a code as they lie in memory ("VUya"); unprintable bytes become '?'.
std::string PixelFormatName(uint32_t code);

// The code whose four bytes spell name (case-sensitive, "bgra" differs from "BGra"); throws
// std::invalid_argument naming the text and the known formats when it is not one of the eight.
uint32_t PixelFormatFromName(std::string_view name);

}  // namespace hostkit
