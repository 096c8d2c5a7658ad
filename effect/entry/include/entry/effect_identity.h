// What global set-up tells the host about the effect: version, flag words and the pixel formats
// it accepts. The property list carries the same version and global flags.
#pragma once

#include <vxfx/vxfx_suites.h>

#include <array>
#include <cstdint>

inline constexpr int32_t kEffectVersion = 0x80002;
inline constexpr uint32_t kEffectGlobalFlags = 0x8040;
inline constexpr uint32_t kEffectGlobalFlags2 = 0x100;

// In the order global set-up declares them.
inline constexpr std::array<uint32_t, 8> kSupportedPixelFormats = {
    VX_PIXEL_FORMAT_BGRA_32F,    VX_PIXEL_FORMAT_VUYA_601_32F, VX_PIXEL_FORMAT_VUYA_709_8U,
    VX_PIXEL_FORMAT_BGRA_16U,    VX_PIXEL_FORMAT_VUYA_601_16U, VX_PIXEL_FORMAT_BGRA_8U,
    VX_PIXEL_FORMAT_VUYA_601_8U, VX_PIXEL_FORMAT_VUYA_709_32F,
};

// The text shown when global set-up fails.
inline constexpr const char* kInitFailedMessage = "LumaCurve could not be initialized.";
