// Probe rows through hostkit: one row of "VUya" pixels per question, rendered with the values
// that matter for it and every other parameter at its default.
#include "effect_probe.h"

#include <cmath>
#include <stdexcept>

#include "curve_points.h"
#include "param_indices.h"

namespace lumacurve {
namespace {

// The rotation by which the qualifier measures hue (its constants 0x3F728F61 and 0x3EA3B6E9).
constexpr double kHueCos = 0.947500288;
// The squares of the two constants add up to 1, so they form a pure rotation: it turns a chroma
// without changing its length, and swapping the signs of the sine terms undoes it.
constexpr double kHueSin = 0.319754869;

// Laid over the frame's row by RowAs, so the members must stay four floats in this order.
struct VuyaPixel {
  float v, u, y, a;
};

// When either list is too short for the index, the target keeps its default.
void CopyValue(const hostkit::ParamValues& from, hostkit::ParamValues& to, int32_t index) {
  const auto at = static_cast<size_t>(index);
  if (at < from.values.size() && at < to.values.size()) to.values[at] = from.values[at];
}

// Pixel i of the result belongs to pixel i of the input. A render that succeeds but leaves a
// message also throws, so a doubtful measurement is not plotted.
std::vector<VuyaPixel> RenderRow(hostkit::Host& host, const std::vector<VuyaPixel>& pixels,
                                 const hostkit::ParamValues& values) {
  const auto width = static_cast<int32_t>(pixels.size());
  hostkit::Frame input(VX_PIXEL_FORMAT_VUYA_601_32F, width, 1);
  hostkit::Frame output(VX_PIXEL_FORMAT_VUYA_601_32F, width, 1);
  auto* row = input.RowAs<VuyaPixel>(0);
  for (size_t i = 0; i < pixels.size(); ++i) row[i] = pixels[i];
  const hostkit::CommandResult result = host.Render(input, output, {}, values);
  if (!result.ok() || result.hasMessage) {
    throw std::runtime_error("measuring the effect: " + result.Describe());
  }
  const auto* rendered = output.RowAs<VuyaPixel>(0);
  return std::vector<VuyaPixel>(rendered, rendered + pixels.size());
}

}  // namespace

// Hue 0 with radius r gives U = -0.32 r and V = 0.95 r, which the qualifier's formula turns back
// into (r, 0).
void ChromaForHue(float hue, float radius, float& u, float& v) {
  // The qualifier takes the angle of (V cos − U sin, −U cos − V sin); this is its inverse.
  const double angle = static_cast<double>(hue) * 2.0 * M_PI;
  const double x = std::cos(angle) * radius;
  const double y = std::sin(angle) * radius;
  u = static_cast<float>(-kHueSin * x - kHueCos * y);
  v = static_cast<float>(kHueCos * x - kHueSin * y);
}

float HueAtThresholdPosition(float position, double centre) {
  // Subtracting the floor folds negatives too: position 0.1 with centre 0.3 gives -0.2, then 0.8.
  const double hue = static_cast<double>(position) - centre;
  return static_cast<float>(hue - std::floor(hue));
}

std::vector<float> MeasureCurve(hostkit::Host& host, const hostkit::ParamValues& values,
                                const std::vector<float>& inputs) {
  hostkit::ParamValues probe = hostkit::DefaultParamValues(host.params());
  // Every point is copied, unused ones included, so the effect itself decides where the curve
  // ends.
  for (int k = 1; k <= kCurvePointCount; ++k) {
    CopyValue(values, probe, CurvePointXIndex(k));
    CopyValue(values, probe, CurvePointYIndex(k));
  }
  std::vector<VuyaPixel> pixels;
  // The luma is not clamped: input 288 is sent as about 1.13 and -32 as about -0.13, which is how
  // the plot sees beyond black and white.
  for (float input : inputs) pixels.push_back({0.0f, 0.0f, input / 255.0f, 1.0f});
  std::vector<float> outputs;
  for (const VuyaPixel& pixel : RenderRow(host, pixels, probe)) outputs.push_back(pixel.y * 255.0f);
  return outputs;
}

std::vector<float> MeasureMembership(hostkit::Host& host, const hostkit::ParamValues& values,
                                     QualifierChannel channel,
                                     const std::vector<float>& positions) {
  hostkit::ParamValues probe = hostkit::DefaultParamValues(host.params());
  // With the mask shown, the rendered Y is the membership, which is what gets read back below.
  probe.values.at(kShowMaskIndex) = 1.0;
  const int32_t first = channel == QualifierChannel::Hue          ? kHueFirstIndex
                        : channel == QualifierChannel::Saturation ? kSaturationFirstIndex
                                                                  : kLumaFirstIndex;
  for (int32_t index = first; index < first + 4; ++index) CopyValue(values, probe, index);
  if (channel == QualifierChannel::Hue) CopyValue(values, probe, kHueCenterIndex);
  // Taken from the probe, not from values, so the hues are shifted by the same centre the effect
  // will apply and each position meets its own threshold.
  const double centre = probe.values.at(kHueCenterIndex);

  std::vector<VuyaPixel> pixels;
  for (float position : positions) {
    // Starts as mid grey without chroma, so that the switch changes only the channel under test.
    VuyaPixel pixel{0.0f, 0.0f, 0.5f, 1.0f};
    switch (channel) {
      case QualifierChannel::Hue:
        ChromaForHue(HueAtThresholdPosition(position, centre), 0.25f, pixel.u, pixel.v);
        break;
      case QualifierChannel::Saturation:
        // Saturation is the chroma's length × √2.
        pixel.v = position * 0.70710678f;
        break;
      case QualifierChannel::Luma:
        pixel.y = position;
        break;
    }
    pixels.push_back(pixel);
  }
  std::vector<float> memberships;
  for (const VuyaPixel& pixel : RenderRow(host, pixels, probe)) memberships.push_back(pixel.y);
  return memberships;
}

}  // namespace lumacurve
