// Value mapping for the bridge's parameters: clamping, the linear slider map and choice look-up.
#include "param_mapping.h"

#include <hostkit/param_text.h>

#include <algorithm>
#include <cmath>

namespace lumacurve::frei0r {

std::optional<double> ClampUnit(double value) {
  if (std::isnan(value)) return std::nullopt;
  return std::clamp(value, 0.0, 1.0);
}

double SliderValueFromUnit(const BridgeParam& param, double unit) {
  const double clamped = std::clamp(unit, 0.0, 1.0);
  // The top end is taken as it stands, so that 1 lands exactly on the slider maximum whatever
  // the rounding of the product.
  const double value = clamped >= 1.0
                           ? param.sliderMax
                           : param.sliderMin + clamped * (param.sliderMax - param.sliderMin);
  return std::clamp(value, param.validMin, param.validMax);
}

double UnitFromSliderValue(const BridgeParam& param, double value) {
  const double span = param.sliderMax - param.sliderMin;
  if (!(span > 0.0)) return 0.0;
  const double unit = (value - param.sliderMin) / span;
  return std::isnan(unit) ? 0.0 : std::clamp(unit, 0.0, 1.0);
}

double CheckboxValueFromUnit(double unit) { return unit >= 0.5 ? 1.0 : 0.0; }

std::optional<int32_t> ChoiceFromText(const BridgeParam& param, std::string_view text) {
  return hostkit::ParsePopupText(text, param.choiceTexts,
                                 static_cast<int32_t>(param.choiceTexts.size()));
}

}  // namespace lumacurve::frei0r
