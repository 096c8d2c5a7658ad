// Value mapping for the bridge's parameters: clamping, the linear slider map and choice look-up.
#include "param_mapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumacurve::frei0r {
namespace {

std::string_view TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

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
  std::string_view trimmed = TrimSpaces(text);
  const auto count = static_cast<int32_t>(param.choiceTexts.size());
  std::string_view digits = trimmed;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double number = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) {
    if (number >= 1.0 && number <= count && number == std::floor(number)) {
      return static_cast<int32_t>(number);
    }
    return std::nullopt;
  }
  for (int32_t i = 0; i < count; ++i) {
    if (EqualsIgnoreCase(trimmed, param.choiceTexts[static_cast<size_t>(i)])) return i + 1;
  }
  return std::nullopt;
}

}  // namespace lumacurve::frei0r
