// A picture to draw a figure on: lines of a given width, boxes and text in RGB, over
// OpenImageIO's ImageBufAlgo drawing, with one font looked up once.
#pragma once

#include <OpenImageIO/imagebuf.h>

#include <array>
#include <string>

namespace lumacurve {

using Rgb = std::array<float, 3>;

enum class TextAnchor { Left, Centre, Right };

class PlotCanvas {
 public:
  // A canvas of the given size filled with background. Throws std::runtime_error when no font
  // for the labels can be found.
  PlotCanvas(int width, int height, const Rgb& background);

  // Lines are clipped to the rectangle (x1, y1) inclusive to (x2, y2) exclusive once it is set.
  void ClipTo(int x1, int y1, int x2, int y2);
  void ClearClip();

  void Line(double x1, double y1, double x2, double y2, const Rgb& colour, int thickness = 1);
  // Every other dashLength pixels of the line.
  void DashedLine(double x1, double y1, double x2, double y2, const Rgb& colour, int dashLength);
  void FilledBox(int x1, int y1, int x2, int y2, const Rgb& colour);
  void Box(int x1, int y1, int x2, int y2, const Rgb& colour);
  // Text whose baseline's anchor point is (x, y).
  void Text(int x, int y, const std::string& text, int size, const Rgb& colour,
            TextAnchor anchor = TextAnchor::Left);
  void Pixel(int x, int y, const Rgb& colour);
  // How many pixels wide the text is drawn at this size.
  int TextWidth(const std::string& text, int size) const;

  int width() const { return width_; }
  int height() const { return height_; }
  const OIIO::ImageBuf& image() const { return image_; }

 private:
  int width_;
  int height_;
  OIIO::ImageBuf image_;
  std::string font_;
  OIIO::ROI clip_;
};

}  // namespace lumacurve
