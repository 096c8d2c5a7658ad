// One effect parameter as a frei0r host sees it: its frei0r type, name and explanation, and what
// is needed to map a frei0r value onto the effect's own value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumacurve::frei0r {

enum class BridgeParamKind { Checkbox, Slider, Popup };

struct BridgeParam {
  int32_t effectIndex = 0;  // place in the effect's parameter array
  BridgeParamKind kind = BridgeParamKind::Slider;
  int frei0rType = 0;  // F0R_PARAM_BOOL, F0R_PARAM_DOUBLE or F0R_PARAM_STRING
  std::string name;    // unique among the module's parameters
  std::string explanation;
  // Sliders: the slider range that 0..1 spans, and the valid range no value leaves.
  double sliderMin = 0.0;
  double sliderMax = 1.0;
  double validMin = 0.0;
  double validMax = 1.0;
  // Popups: the text get returns for each accepted 1-based number (element 0 is number 1).
  std::vector<std::string> choiceTexts;
  // The effect's default value: slider units, 0/1, or a popup's 1-based number.
  double effectDefault = 0.0;

  bool operator==(const BridgeParam&) const = default;
};

using BridgeParamTable = std::vector<BridgeParam>;

}  // namespace lumacurve::frei0r
