// Layout and drawing of the plot. The curve panel maps curve units to pixels at two pixels per
// unit; the three range strips below share its width, one pixel column per sample.
#include "curve_plot.h"

#include <hostkit/pixel_format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "curve_order_warning.h"
#include "curve_points.h"
#include "effect_probe.h"
#include "frame_conversion.h"
#include "param_indices.h"

namespace lumacurve {
namespace {

// Draws the whole figure from top to bottom: title, curve panel, a line on the mask modes, three
// range strips and a footnote. Curve and membership heights are measured by rendering probe rows
// through the host, while point markers, captions and legend are read straight from the parameter
// values. The constants chain from one another, so changing the panel's size or a strip's height
// moves everything below it and resizes the canvas.
constexpr int kLeft = 80;
constexpr int kTop = 64;
constexpr int kPixelsPerUnit = 2;
// The range -32..288 spans 320 units, so the panel is 640 pixels wide and high; the strips take
// the same 640 as their number of samples.
constexpr int kPanelSize = static_cast<int>(kPlotHighest - kPlotLowest) * kPixelsPerUnit;
constexpr int kPanelBottom = kTop + kPanelSize;
constexpr int kStripsTop = kPanelBottom + 96;
constexpr int kStripHeight = 150;
constexpr int kGraphHeight = 60;
constexpr int kColourHeight = 14;
constexpr int kWidth = kLeft + kPanelSize + 120;
// The 24 pixels after the last strip hold the footnote: strips start at 800, 950 and 1100, the
// footnote at 1246, and the canvas is 1274 high.
constexpr int kHeight = kStripsTop + 3 * kStripHeight + 24;

constexpr Rgb kBackground{0.11f, 0.11f, 0.12f};
constexpr Rgb kPanel{0.16f, 0.16f, 0.17f};
constexpr Rgb kOutOfRange{0.08f, 0.08f, 0.09f};
constexpr Rgb kGrid{0.26f, 0.26f, 0.28f};
constexpr Rgb kIdentity{0.55f, 0.55f, 0.58f};
constexpr Rgb kCurve{1.0f, 0.82f, 0.28f};
constexpr Rgb kPoint{0.35f, 0.8f, 1.0f};
constexpr Rgb kText{0.86f, 0.86f, 0.88f};
constexpr Rgb kDimText{0.6f, 0.6f, 0.63f};
constexpr Rgb kWarning{1.0f, 0.45f, 0.4f};
constexpr Rgb kMembership{0.3f, 0.5f, 0.75f};
constexpr Rgb kMembershipEdge{0.75f, 0.88f, 1.0f};

double PanelX(double units) { return kLeft + (units - kPlotLowest) * kPixelsPerUnit; }
// Pixel rows grow downwards, so the units are subtracted from the highest: 288 lands on row 64,
// 255 on 130, 0 on 640 and -32 on 704.
double PanelY(double units) { return kTop + (kPlotHighest - units) * kPixelsPerUnit; }

std::string Number(double value) {
  // Two decimals at most, trailing zeros dropped: what the sliders show.
  const double rounded = std::round(value * 100.0) / 100.0;
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, rounded);
  return std::string(text, result.ptr);
}

// An index beyond the stored values reads as 0, the same rule UsedCurvePoints follows, so a short
// list still gives a figure.
double ValueAt(const hostkit::ParamValues& values, int32_t index) {
  const auto at = static_cast<size_t>(index);
  return at < values.values.size() ? values.values[at] : 0.0;
}

// Later drawing covers earlier, so the order matters: shading, grid, identity, measured curve,
// then the point markers and the legend on top.
void DrawCurvePanel(PlotCanvas& canvas, hostkit::Host& host, const hostkit::ParamValues& values) {
  canvas.FilledBox(kLeft, kTop, kLeft + kPanelSize - 1, kPanelBottom - 1, kOutOfRange);
  canvas.FilledBox(static_cast<int>(PanelX(0)), static_cast<int>(PanelY(255)),
                   static_cast<int>(PanelX(255)), static_cast<int>(PanelY(0)), kPanel);
  for (int tick : {0, 32, 64, 96, 128, 160, 192, 224, 255}) {
    canvas.Line(PanelX(tick), kTop, PanelX(tick), kPanelBottom - 1, kGrid);
    canvas.Line(kLeft, PanelY(tick), kLeft + kPanelSize - 1, PanelY(tick), kGrid);
    if (tick % 64 == 0 || tick == 255) {
      canvas.Text(static_cast<int>(PanelX(tick)), kPanelBottom + 16, std::to_string(tick), 13,
                  kText, TextAnchor::Centre);
      canvas.Text(kLeft - 8, static_cast<int>(PanelY(tick)) + 5, std::to_string(tick), 13, kText,
                  TextAnchor::Right);
    }
  }
  canvas.Text(kLeft + kPanelSize / 2, kPanelBottom + 36,
              "input luma (0 black, 255 white; shaded: below black and above white)", 13, kDimText,
              TextAnchor::Centre);
  canvas.Text(kLeft - 8, kTop - 10, "output luma", 13, kDimText, TextAnchor::Left);

  // The measured curve can go above or below the plotted range. The clip keeps its lines off the
  // labels and the strips, and is lifted before the markers so that those at an edge are drawn
  // whole.
  canvas.ClipTo(kLeft, kTop, kLeft + kPanelSize, kPanelBottom);
  canvas.DashedLine(PanelX(kPlotLowest), PanelY(kPlotLowest), PanelX(kPlotHighest),
                    PanelY(kPlotHighest), kIdentity, 6);

  // One sample per pixel column, at the column's centre, plus both ends.
  std::vector<float> inputs;
  inputs.push_back(static_cast<float>(kPlotLowest));
  for (int column = 0; column < kPanelSize; ++column) {
    // Column 0 samples -32 + 0.25 = -31.75 and column 639 samples 287.75; the two ends added
    // around the loop carry the line to the panel's borders, 642 samples in all.
    inputs.push_back(static_cast<float>(kPlotLowest + (column + 0.5) / kPixelsPerUnit));
  }
  inputs.push_back(static_cast<float>(kPlotHighest));
  const std::vector<float> outputs = MeasureCurve(host, values, inputs);
  for (size_t i = 1; i < inputs.size(); ++i) {
    // A segment needs two finite ends, since an infinity or NaN has no pixel position; such a
    // sample leaves a gap in the curve instead of a stray line.
    if (!std::isfinite(outputs[i - 1]) || !std::isfinite(outputs[i])) continue;
    canvas.Line(PanelX(inputs[i - 1]), PanelY(outputs[i - 1]), PanelX(inputs[i]),
                PanelY(outputs[i]), kCurve, 2);
  }
  canvas.ClearClip();

  const std::vector<CurvePoint> points = UsedCurvePoints(values);
  for (const CurvePoint& point : points) {
    const int x = static_cast<int>(std::lround(PanelX(point.x)));
    const int y = static_cast<int>(std::lround(PanelY(point.y)));
    // The filled box hides the curve and grid behind the marker, and the two nested outlines make
    // its border two pixels thick.
    canvas.FilledBox(x - 4, y - 4, x + 4, y + 4, kBackground);
    canvas.Box(x - 4, y - 4, x + 4, y + 4, kPoint);
    canvas.Box(x - 3, y - 3, x + 3, y + 3, kPoint);
    canvas.Text(x + 7, y - 6, std::to_string(point.number), 12, kPoint);
  }

  const int legendX = kLeft + 12;
  const int legendY = kTop + 22;
  canvas.Line(legendX, legendY - 4, legendX + 24, legendY - 4, kCurve, 2);
  canvas.Text(legendX + 32, legendY, "curve as the effect renders it", 13, kText);
  canvas.DashedLine(legendX, legendY + 14, legendX + 24, legendY + 14, kIdentity, 6);
  canvas.Text(legendX + 32, legendY + 18, "identity (no change)", 13, kText);
  canvas.Box(legendX + 8, legendY + 28, legendX + 16, legendY + 36, kPoint);
  canvas.Text(legendX + 32, legendY + 36,
              "control point in use, numbered (" + std::to_string(points.size()) + " of 16)", 13,
              kText);
  if (const std::optional<std::string> warning = CurveOrderWarning(points)) {
    // The part after the semicolon is advice too long for the panel. Without a semicolon, find
    // returns npos and substr keeps the whole text.
    const size_t cut = warning->find(';');
    canvas.Text(legendX, legendY + 56, "warning: " + warning->substr(0, cut), 13, kWarning);
  }
}

struct RangeCaption {
  std::string name;
  QualifierChannel channel;
  // First of four consecutive parameters, read in the order start, start softness, end, end
  // softness; RangeText and MeasureMembership both count on that layout.
  int32_t firstIndex;
};

std::string RangeText(const hostkit::ParamValues& values, const RangeCaption& range) {
  const double start = ValueAt(values, range.firstIndex);
  const double startSoftness = ValueAt(values, range.firstIndex + 1);
  const double end = ValueAt(values, range.firstIndex + 2);
  const double endSoftness = ValueAt(values, range.firstIndex + 3);
  const bool hue = range.channel == QualifierChannel::Hue;
  const auto withDegrees = [&](double units) {
    // Thresholds run 0..100 around the circle, so 25 becomes "25 (90 deg)". Hue Center below runs
    // 0..1 and is multiplied by 360 instead.
    return hue ? Number(units) + " (" + Number(units * 3.6) + " deg)" : Number(units);
  };
  std::string text = range.name + ": start " + withDegrees(start) + ", softness " +
                     withDegrees(startSoftness) + "; end " + withDegrees(end) + ", softness " +
                     withDegrees(endSoftness);
  if (hue) {
    const double centre = ValueAt(values, kHueCenterIndex);
    text += "; Hue Center " + Number(centre) + " (" + Number(centre * 360.0) + " deg)";
  }
  return text;
}

// The colours under a strip: one "VUya" pixel per column, shown through the conversion service.
std::vector<Rgb> StripColours(const std::vector<float>& positions, const RangeCaption& range,
                              const hostkit::ParamValues& values) {
  const double centre = ValueAt(values, kHueCenterIndex);
  // Saturation is shown in the hue at the middle of the hue range, the colour it limits.
  const double hueMiddle =
      (ValueAt(values, kHueFirstIndex) + ValueAt(values, kHueFirstIndex + 2) +
       (ValueAt(values, kHueFirstIndex) > ValueAt(values, kHueFirstIndex + 2) ? 100.0 : 0.0)) /
      200.0;
  const auto width = static_cast<int32_t>(positions.size());
  hostkit::Frame working(VX_PIXEL_FORMAT_VUYA_601_32F, width, 1);
  auto* pixel = working.RowAs<float>(0);
  // These pixels serve only as a legend for the eye: MeasureMembership builds its own, so the
  // radii and the grey level chosen here do not affect the graph.
  for (float position : positions) {
    float u = 0.0f;
    float v = 0.0f;
    float y = 0.5f;
    switch (range.channel) {
      case QualifierChannel::Hue:
        ChromaForHue(HueAtThresholdPosition(position, centre), 0.2f, u, v);
        break;
      case QualifierChannel::Saturation:
        // A hue range whose start exceeds its end passes through 0, hence the extra 100 in
        // hueMiddle: start 90 and end 10 give (90 + 10 + 100) / 200 = 1, which folds to the same
        // hue as position 0. Start 20 and end 40 give 0.3.
        ChromaForHue(HueAtThresholdPosition(static_cast<float>(hueMiddle), centre),
                     position * 0.35f, u, v);
        break;
      case QualifierChannel::Luma:
        y = position;
        break;
    }
    // The working format stores V before U, then Y and alpha, the same order as VuyaPixel in the
    // probe.
    pixel[0] = v;
    pixel[1] = u;
    pixel[2] = y;
    pixel[3] = 1.0f;
    pixel += 4;
  }
  const hostkit::Frame rgb = ConvertFrame(working, VX_PIXEL_FORMAT_BGRA_32F);
  const auto* bgra = rgb.RowAs<float>(0);
  std::vector<Rgb> colours;
  for (int32_t i = 0; i < width; ++i, bgra += 4) {
    // The converted row is blue, green, red, alpha, so red is read from index 2. Float conversion
    // does not confine strong chroma to 0..1, hence the clamp.
    colours.push_back({std::clamp(bgra[2], 0.0f, 1.0f), std::clamp(bgra[1], 0.0f, 1.0f),
                       std::clamp(bgra[0], 0.0f, 1.0f)});
  }
  return colours;
}

void DrawRangeStrip(PlotCanvas& canvas, hostkit::Host& host, const hostkit::ParamValues& values,
                    const RangeCaption& range, int top) {
  // Thresholds with decimals make the hue's caption long: it is set smaller rather than cut at
  // the picture's edge.
  const std::string caption = RangeText(values, range);
  int captionSize = 13;
  // The size stops at 9 even if the caption is still too wide, which keeps it legible and ends the
  // loop.
  while (captionSize > 9 && kLeft + canvas.TextWidth(caption, captionSize) > kWidth - 8) {
    --captionSize;
  }
  canvas.Text(kLeft, top + 14, caption, captionSize, kText);
  const int graphTop = top + 24;
  const int graphBottom = graphTop + kGraphHeight;
  canvas.FilledBox(kLeft, graphTop, kLeft + kPanelSize - 1, graphBottom, kPanel);
  canvas.Line(kLeft, graphTop, kLeft + kPanelSize - 1, graphTop, kGrid);
  canvas.Text(kLeft - 8, graphTop + 5, "1", 12, kDimText, TextAnchor::Right);
  canvas.Text(kLeft - 8, graphBottom + 4, "0", 12, kDimText, TextAnchor::Right);

  std::vector<float> positions;
  for (int column = 0; column < kPanelSize; ++column) {
    // Dividing by 639 rather than 640 makes the first column exactly 0 and the last exactly 1, so
    // both ends of the threshold scale are measured.
    positions.push_back(static_cast<float>(column) / static_cast<float>(kPanelSize - 1));
  }
  const std::vector<float> memberships = MeasureMembership(host, values, range.channel, positions);
  const std::vector<Rgb> colours = StripColours(positions, range, values);
  for (int column = 0; column < kPanelSize; ++column) {
    const auto at = static_cast<size_t>(column);
    const double height = std::clamp(memberships[at], 0.0f, 1.0f) * kGraphHeight;
    const int x = kLeft + column;
    // A membership of 0.5 fills 30 of the 60 pixels. Below half a pixel the bar is left out and
    // only the edge pixel marks the baseline.
    if (height >= 0.5) canvas.Line(x, graphBottom, x, graphBottom - height, kMembership);
    canvas.Pixel(x, static_cast<int>(std::lround(graphBottom - height)), kMembershipEdge);
    canvas.Line(x, graphBottom + 2, x, graphBottom + 1 + kColourHeight, colours[at]);
  }

  // Hue has a second row of labels 15 pixels lower, at top + 131, which still fits within the
  // strip's 150.
  const int labelTop = graphBottom + kColourHeight + 18;
  const bool hue = range.channel == QualifierChannel::Hue;
  for (int step = 0; step <= 8; ++step) {
    const double units = step * 12.5;
    const int x = kLeft + static_cast<int>(std::lround(units / 100.0 * (kPanelSize - 1)));
    canvas.Line(x, graphBottom + kColourHeight + 2, x, graphBottom + kColourHeight + 5, kText);
    // Ticks fall every 12.5 units. Hue labels all nine, as each is a round 45 degrees; the other
    // strips label every second one: 0, 25, 50, 75, 100.
    if (!hue && step % 2 != 0) continue;
    canvas.Text(x, labelTop, Number(units), 12, kText, TextAnchor::Centre);
    if (hue) {
      canvas.Text(x, labelTop + 15, Number(units * 3.6) + " deg", 12, kDimText, TextAnchor::Centre);
    }
  }
}

std::string ModesText(const hostkit::ParamValues& values, const hostkit::ParamModel& model) {
  std::string invert = "None";
  if (const hostkit::ParamInfo* param = model.AtIndex(kInvertIndex); param && param->choices) {
    // Choice values count from 1, so a value of 2 picks element 1 of the list. A value outside the
    // list leaves "None".
    const auto number = static_cast<size_t>(ValueAt(values, kInvertIndex));
    if (number >= 1 && number <= param->choices->size()) invert = (*param->choices)[number - 1];
  }
  // The strips are measured with Edge Thinning, Invert and Soften at their defaults, so the values
  // in force are spelled out here because the graphs do not show them.
  return "Each range's membership (0..1) alone.\nThe mask is their product, then Edge Thinning " +
         Number(ValueAt(values, kEdgeThinningIndex)) + ", Invert " + invert + ", Soften " +
         Number(ValueAt(values, kSoftenIndex)) + ".";
}

}  // namespace

// The host must already be started, as it renders one probe row for the curve and one for each
// strip. The values are only read.
PlotCanvas DrawCurvePlot(hostkit::Host& host, const hostkit::ParamValues& values,
                         const std::string& title) {
  PlotCanvas canvas(kWidth, kHeight, kBackground);
  constexpr size_t kTitleLength = 64;
  canvas.Text(kLeft, 30,
              title.size() > kTitleLength ? title.substr(0, kTitleLength) + "..." : title, 18,
              kText);
  DrawCurvePanel(canvas, host, values);
  canvas.Text(kLeft, kStripsTop - 30, ModesText(values, host.params()), 13, kDimText);
  const RangeCaption ranges[] = {
      {"Hue", QualifierChannel::Hue, kHueFirstIndex},
      {"Saturation", QualifierChannel::Saturation, kSaturationFirstIndex},
      {"Luma", QualifierChannel::Luma, kLumaFirstIndex},
  };
  int top = kStripsTop;
  for (const RangeCaption& range : ranges) {
    DrawRangeStrip(canvas, host, values, range, top);
    top += kStripHeight;
  }
  canvas.Text(kLeft, top - 4,
              "Hue thresholds are places on the hue circle (0..100 = 0..360 deg);\nHue Center "
              "turns the colours under them (0..1 = 0..360 deg).",
              12, kDimText);
  return canvas;
}

}  // namespace lumacurve
