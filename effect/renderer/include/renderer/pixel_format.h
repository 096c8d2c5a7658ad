// Pixel-format codes: 32-bit values whose four bytes, in memory order, spell the format's name.
#pragma once

#include <vxfx/vxfx_suites.h>

#include <cstdint>

using PixelFormat = uint32_t;

inline constexpr PixelFormat kPixelFormatBGra = VX_PIXEL_FORMAT_BGRA_32F;      // "BGra"
inline constexpr PixelFormat kPixelFormatBgra = VX_PIXEL_FORMAT_BGRA_16U;      // "Bgra"
inline constexpr PixelFormat kPixelFormatbgra = VX_PIXEL_FORMAT_BGRA_8U;       // "bgra"
inline constexpr PixelFormat kPixelFormatVUya = VX_PIXEL_FORMAT_VUYA_601_32F;  // "VUya", working
inline constexpr PixelFormat kPixelFormatvUYa = VX_PIXEL_FORMAT_VUYA_709_8U;   // "vUYa"
inline constexpr PixelFormat kPixelFormatVuya = VX_PIXEL_FORMAT_VUYA_601_16U;  // "Vuya"
inline constexpr PixelFormat kPixelFormatvuya = VX_PIXEL_FORMAT_VUYA_601_8U;   // "vuya"
inline constexpr PixelFormat kPixelFormatVUYA = VX_PIXEL_FORMAT_VUYA_709_32F;  // "VUYA"

// The working format: four floats per pixel, V, U, Y, A in memory order.
inline constexpr PixelFormat kWorkingPixelFormat = kPixelFormatVUya;

// True for the eight formats the effect accepts.
constexpr bool IsAcceptedPixelFormat(PixelFormat format) {
  switch (format) {
    case kPixelFormatBGra:
    case kPixelFormatBgra:
    case kPixelFormatbgra:
    case kPixelFormatVUya:
    case kPixelFormatvUYa:
    case kPixelFormatVuya:
    case kPixelFormatvuya:
    case kPixelFormatVUYA:
      return true;
    default:
      return false;
  }
}

// Bytes per pixel of an accepted format: four samples of 32, 16 or 8 bits; 0 for other codes.
constexpr int32_t PixelFormatBytes(PixelFormat format) {
  switch (format) {
    case kPixelFormatBGra:
    case kPixelFormatVUya:
    case kPixelFormatVUYA:
      return 16;
    case kPixelFormatBgra:
    case kPixelFormatVuya:
      return 8;
    case kPixelFormatbgra:
    case kPixelFormatvUYa:
    case kPixelFormatvuya:
      return 4;
    default:
      return 0;
  }
}
