// Parameter values into QualifierSettings: single-precision fractions, the hue centre applied,
// and the soften blur sizes in double precision.
#include "render/qualifier_settings_from_params.h"

#include <cmath>

#include "params/param_index.h"
#include "render/param_values.h"

namespace {

constexpr float kPercent = 100.0f;

float Fraction(VXParam* const* params, int32_t index) {
  return SliderValue(params, index) / kPercent;
}

// A hue threshold relative to the hue centre, folded once back into 0..1.
float ShiftedHueThreshold(VXParam* const* params, int32_t index, float hueCenter) {
  float threshold = Fraction(params, index) - hueCenter;
  if (threshold < 0.0f) threshold += 1.0f;
  return threshold;
}

// soften × √radicand, rounded to single precision. A radicand that is negative or NaN (only a
// host reporting a negative pixel aspect ratio gets there) gives no blur instead of a NaN size.
float BlurSize(float soften, double radicand) {
  if (soften == 0.0f) return 0.0f;
  if (!(radicand >= 0.0)) return 0.0f;
  return static_cast<float>(static_cast<double>(soften) * std::sqrt(radicand));
}

}  // namespace

double HostFactor(VXRational factor) {
  if (factor.den == 0) return 1.0;
  return static_cast<double>(factor.num) / static_cast<double>(factor.den);
}

QualifierSettings QualifierSettingsFromParams(VXParam* const* params, VXRational downsampleX,
                                              VXRational downsampleY, VXRational pixelAspectRatio) {
  const float hueCenter = SliderValue(params, kParamHueCenter);
  const double sx = HostFactor(downsampleX);
  const double sy = HostFactor(downsampleY);
  const double aspect = HostFactor(pixelAspectRatio);

  QualifierSettings q{};
  q.hueStartSoftness = Fraction(params, kParamHueStartSoftness);
  q.hueStartThreshold = ShiftedHueThreshold(params, kParamHueStartThreshold, hueCenter);
  q.hueEndSoftness = Fraction(params, kParamHueEndSoftness);
  q.hueEndThreshold = ShiftedHueThreshold(params, kParamHueEndThreshold, hueCenter);
  q.satStartSoftness = Fraction(params, kParamSatStartSoftness);
  q.satStartThreshold = Fraction(params, kParamSatStartThreshold);
  q.satEndSoftness = Fraction(params, kParamSatEndSoftness);
  q.satEndThreshold = Fraction(params, kParamSatEndThreshold);
  q.lumaStartSoftness = Fraction(params, kParamLumaStartSoftness);
  q.lumaStartThreshold = Fraction(params, kParamLumaStartThreshold);
  q.lumaEndSoftness = Fraction(params, kParamLumaEndSoftness);
  q.lumaEndThreshold = Fraction(params, kParamLumaEndThreshold);
  q.soften = SliderValue(params, kParamSoften);
  q.softenSigmaX = BlurSize(q.soften, ((sx + sx) * sx) * aspect);
  q.softenSigmaY = BlurSize(q.soften, (sy + sy) * sy);
  q.edgeThinning = SliderValue(params, kParamEdgeThinning);
  q.invertMode = PopupValue(params, kParamInvert);
  // The hue range covers the whole circle when its ends meet and the end lies above the start.
  q.hueFullRange =
      (q.hueStartThreshold == q.hueEndThreshold &&
       SliderValue(params, kParamHueEndThreshold) > SliderValue(params, kParamHueStartThreshold))
          ? 1
          : 0;
  return q;
}
