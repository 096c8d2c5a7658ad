// Drawing primitives on an ImageBuf; coordinates are pixels from the top-left corner.
#include "plot_canvas.h"

#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lumacurve {
namespace {

// Debian's fonts-dejavu-core; OpenImageIO's own default face is not packaged there.
constexpr const char* kFontName = "DejaVuSans";

// Far enough outside any canvas to stand for "off the picture" without overflowing an int.
int PixelCoordinate(double value) {
  // The clamp has to come before the rounding, because lround gives no dependable result for a
  // value too large for a long. Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  return static_cast<int>(std::lround(std::clamp(value, -1.0e6, 1.0e6)));
}

}  // namespace

PlotCanvas::PlotCanvas(int width, int height, const Rgb& background)
    : width_(width),
      height_(height),
      image_(OIIO::ImageSpec(width, height, 3, OIIO::TypeDesc::FLOAT)),
      font_(kFontName) {
  OIIO::ImageBufAlgo::fill(image_, background);
  // text_size returns an undefined region when the font cannot be loaded, so measuring one digit
  // here turns a missing font into an exception at construction, before any label is drawn.
  if (!OIIO::ImageBufAlgo::text_size("0", 12, font_).defined()) {
    throw std::runtime_error(std::string("the font ") + kFontName +
                             " for the plot's labels is not installed (Debian package "
                             "fonts-dejavu-core)");
  }
}

void PlotCanvas::ClipTo(int x1, int y1, int x2, int y2) {
  // ROI takes its bounds in pairs, x begin and end, then y, depth and channels, so the corner
  // arguments are reordered here. The ends are exclusive, and 0 to 3 covers the three colour
  // channels.
  clip_ = OIIO::ROI(x1, x2, y1, y2, 0, 1, 0, 3);
}

// A default-constructed ROI is undefined, which ImageBufAlgo takes to mean the whole image.
void PlotCanvas::ClearClip() { clip_ = OIIO::ROI(); }

void PlotCanvas::Line(double x1, double y1, double x2, double y2, const Rgb& colour,
                      int thickness) {
  // A wide line is the thin one drawn again beside itself, across its main direction.
  const bool steep = std::fabs(y2 - y1) > std::fabs(x2 - x1);
  // The integer divisions truncate toward zero, so an odd thickness is centred and an even one has
  // its extra line on the positive side: 3 runs from -1 to 1, 2 from 0 to 1, and 4 from -1 to 2.
  for (int offset = -(thickness - 1) / 2; offset <= thickness / 2; ++offset) {
    const double dx = steep ? offset : 0;
    const double dy = steep ? 0 : offset;
    OIIO::ImageBufAlgo::render_line(image_, PixelCoordinate(x1 + dx), PixelCoordinate(y1 + dy),
                                    PixelCoordinate(x2 + dx), PixelCoordinate(y2 + dy), colour,
                                    false, clip_);
  }
}

void PlotCanvas::DashedLine(double x1, double y1, double x2, double y2, const Rgb& colour,
                            int dashLength) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // Counts dashes and gaps together, rounded down, and the pieces are then stretched to fill the
  // line. A length of 45 with a dashLength of 10 gives 4 pieces of 11.25 pixels, of which pieces 0
  // and 2 are drawn. A line shorter than dashLength gives 0 and draws nothing.
  const int dashes = static_cast<int>(length / dashLength);
  for (int i = 0; i < dashes; i += 2) {
    const double from = static_cast<double>(i) / dashes;
    const double to = static_cast<double>(i + 1) / dashes;
    Line(x1 + (x2 - x1) * from, y1 + (y2 - y1) * from, x1 + (x2 - x1) * to, y1 + (y2 - y1) * to,
         colour);
  }
}

void PlotCanvas::FilledBox(int x1, int y1, int x2, int y2, const Rgb& colour) {
  // clip_ is not passed on, so a rectangle set with ClipTo does not limit boxes; the same holds
  // for the outline and for text.
  OIIO::ImageBufAlgo::render_box(image_, x1, y1, x2, y2, colour, true);
}

void PlotCanvas::Box(int x1, int y1, int x2, int y2, const Rgb& colour) {
  OIIO::ImageBufAlgo::render_box(image_, x1, y1, x2, y2, colour, false);
}

void PlotCanvas::Text(int x, int y, const std::string& text, int size, const Rgb& colour,
                      TextAnchor anchor) {
  const OIIO::ImageBufAlgo::TextAlignX align =
      anchor == TextAnchor::Left     ? OIIO::ImageBufAlgo::TextAlignX::Left
      : anchor == TextAnchor::Centre ? OIIO::ImageBufAlgo::TextAlignX::Center
                                     : OIIO::ImageBufAlgo::TextAlignX::Right;
  OIIO::ImageBufAlgo::render_text(image_, x, y, text, size, font_, colour, align);
}

int PlotCanvas::TextWidth(const std::string& text, int size) const {
  return OIIO::ImageBufAlgo::text_size(text, size, font_).width();
}

void PlotCanvas::Pixel(int x, int y, const Rgb& colour) {
  // Points outside the canvas are dropped silently, so callers may plot computed positions without
  // checking them first. The clip rectangle is not consulted.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  image_.setpixel(x, y, colour.data(), 3);
}

}  // namespace lumacurve
