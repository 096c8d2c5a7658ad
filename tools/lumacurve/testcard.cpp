// Drawing the test card band by band; every value is a function of the pixel position and the
// size, so any two runs give the same picture.
#include "testcard.h"

#include <vxfx/vxfx_suites.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace lumacurve {
namespace {

// Computes a float RGB colour for each pixel from its coordinates and the picture size alone, and
// stores it as B, G, R, A. The y coordinate picks one of five bands; the two hue bands go through
// an HSV conversion, the grey band is computed in place, and the two patch rows share one layout
// routine. No state is kept between pixels, so they could be drawn in any order.
struct Rgb {
  float red = 0.0f;
  float green = 0.0f;
  float blue = 0.0f;
};

constexpr Rgb FromBytes(int red, int green, int blue) {
  return Rgb{static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
             static_cast<float>(blue) / 255.0f};
}

// Light to dark complexions.
constexpr std::array<Rgb, 6> kSkinTones = {FromBytes(250, 215, 190), FromBytes(234, 189, 157),
                                           FromBytes(214, 160, 120), FromBytes(190, 130, 90),
                                           FromBytes(145, 95, 60),   FromBytes(95, 60, 40)};

constexpr std::array<Rgb, 6> kPrimaries = {Rgb{1, 0, 0}, Rgb{0, 1, 0}, Rgb{0, 0, 1},
                                           Rgb{0, 1, 1}, Rgb{1, 0, 1}, Rgb{1, 1, 0}};

constexpr Rgb kPatchBackground{0.5f, 0.5f, 0.5f};

// Hue as a fraction of a turn from red through yellow, green, cyan, blue and magenta.
Rgb FromHsv(double hue, double saturation, double value) {
  // The whole turns are dropped first, so 1.25 and 0.25 give the same colour: sector 1.5, index 1,
  // f 0.5, hence (0.5, 1, 0) at full saturation and value. The % 6 turns a sector that rounds up
  // to 6.0 back into red.
  const double sector = (hue - std::floor(hue)) * 6.0;
  const int index = static_cast<int>(sector) % 6;
  const double f = sector - std::floor(sector);
  const auto p = static_cast<float>(value * (1.0 - saturation));
  const auto q = static_cast<float>(value * (1.0 - saturation * f));
  const auto t = static_cast<float>(value * (1.0 - saturation * (1.0 - f)));
  const auto v = static_cast<float>(value);
  switch (index) {
    case 0:
      return Rgb{v, t, p};
    case 1:
      return Rgb{q, v, p};
    case 2:
      return Rgb{p, v, t};
    case 3:
      return Rgb{p, q, v};
    case 4:
      return Rgb{t, p, v};
    default:
      return Rgb{v, p, q};
  }
}

// Position of pixel i of n across its run, from just above 0 to just below 1.
double Across(int64_t i, int64_t n) {
  return (static_cast<double>(i) + 0.5) / static_cast<double>(n);
}

Rgb PatchAt(int64_t x, int64_t y, int64_t width, int64_t top, int64_t height,
            const std::array<Rgb, 6>& patches) {
  const int64_t count = static_cast<int64_t>(patches.size());
  const int64_t cell = x * count / width;
  // Integer edges spread the remainder when width is not a multiple of the patch count: at width
  // 100, cell 1 spans 16 to 33. Pixel 16 still computes as cell 0, but lies at that cell's right
  // edge and so gets the background.
  const int64_t cellLeft = cell * width / count;
  const int64_t cellRight = (cell + 1) * width / count;
  // A cell narrower than 10 pixels gets no margin, so its patch touches its neighbours.
  const int64_t margin = (cellRight - cellLeft) / 10;
  const int64_t marginY = height / 10;
  const bool inside = x >= cellLeft + margin && x < cellRight - margin && y >= top + marginY &&
                      y < top + height - marginY;
  return inside ? patches[static_cast<size_t>(cell)] : kPatchBackground;
}

Rgb TestcardPixel(int64_t x, int64_t y, int64_t width, int64_t height) {
  // At height 1080 the bands end at 324, 594, 756 and 918, and the last takes the rest. In tiny
  // pictures a band may be empty; its test then never matches, so Across is not called with a zero
  // length.
  const int64_t saturationEnd = height * 30 / 100;
  const int64_t lumaEnd = height * 55 / 100;
  const int64_t greyEnd = height * 70 / 100;
  const int64_t skinEnd = greyEnd + (height - greyEnd) / 2;
  const double hue = Across(x, width);
  if (y < saturationEnd) return FromHsv(hue, 1.0 - Across(y, saturationEnd), 1.0);
  if (y < lumaEnd)
    return FromHsv(hue, 1.0, 1.0 - Across(y - saturationEnd, lumaEnd - saturationEnd));
  if (y < greyEnd) {
    const int64_t middle = lumaEnd + (greyEnd - lumaEnd) / 2;
    // The lower half has eleven equal steps, 0.0 to 1.0: x * 11 / width runs from 0 to 10.
    const auto grey = static_cast<float>(y < middle ? Across(x, width)
                                                    : static_cast<double>(x * 11 / width) / 10.0);
    return Rgb{grey, grey, grey};
  }
  if (y < skinEnd) return PatchAt(x, y, width, greyEnd, skinEnd - greyEnd, kSkinTones);
  return PatchAt(x, y, width, skinEnd, height - skinEnd, kPrimaries);
}

}  // namespace

hostkit::Frame MakeTestcard(FrameSize size) {
  hostkit::Frame frame(VX_PIXEL_FORMAT_BGRA_32F, size.width, size.height);
  for (int32_t y = 0; y < size.height; ++y) {
    float* pixel = frame.RowAs<float>(y);
    for (int32_t x = 0; x < size.width; ++x, pixel += 4) {
      const Rgb rgb = TestcardPixel(x, y, size.width, size.height);
      pixel[0] = rgb.blue;
      pixel[1] = rgb.green;
      pixel[2] = rgb.red;
      pixel[3] = 1.0f;
    }
  }
  return frame;
}

}  // namespace lumacurve
