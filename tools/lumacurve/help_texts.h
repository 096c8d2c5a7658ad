// The longer help texts: what the pixel-format codes and the hue units mean.
#pragma once

namespace lumacurve {

// Holds fixed help texts as compile-time constants, each one string joined from adjacent literals
// that carry their own line breaks. The 16-bit studio ranges are the 8-bit ones times 256: 16
// becomes 4096, 235 becomes 60160 and 240 becomes 61440.
inline constexpr const char* kPixelFormatHelp =
    "Pixel formats (--pixel-format) are named by the four samples of a pixel in memory order;\n"
    "the case is part of the name:\n"
    "  VUya  float V, U, Y, A: the effect's working format (BT.601, Y 0..1, U and V -0.5..0.5)\n"
    "  VUYA  float, as VUya with the BT.709 matrix\n"
    "  BGra  float B, G, R, A, 0..1\n"
    "  Bgra  16-bit B, G, R, A, 0..65535\n"
    "  bgra  8-bit B, G, R, A, 0..255 (what the frei0r module hands the effect)\n"
    "  Vuya  16-bit BT.601 studio range, Y 4096..60160, U and V 4096..61440\n"
    "  vuya  8-bit BT.601 studio range, Y 16..235, U and V 16..240\n"
    "  vUYa  8-bit, as vuya with the BT.709 matrix\n";

// By these units a threshold of 25 sits at 90 degrees, and the default Hue Center turns the
// colours by 0.5 x 360 = 180 degrees.
inline constexpr const char* kHueUnitsHelp =
    "Hue units: the Hue Start and End Thresholds and Softnesses are places on the hue circle,\n"
    "0..100 for 0..360 degrees (1 is 3.6 degrees). Hue Center (0..1, default 0.5) turns the\n"
    "colours under those places by Hue Center x 360 degrees, so the same thresholds select\n"
    "other colours; lumacurve plot draws which colour sits where.\n";

}  // namespace lumacurve
