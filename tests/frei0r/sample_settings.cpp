// The sample values: an S-shaped lift through three points, a hue and saturation selection with
// softness, some Soften and an inverted mask.
#include "sample_settings.h"

namespace lumacurve::frei0r_test {

// Keeps one table that describes the same look twice: as the module's parameter values and as the
// effect's own keys and units. ApplySampleSettings sends the first form to a module instance, and
// SampleEffectSettings returns the second for the reference render. The two renders can match only
// while both halves of a row agree, so change them together: 0.5 beside 127.5 on a 255 scale, or
// 0.125 beside 12.5 on a scale of 100.
const std::vector<SampleSetting>& SampleSettings() {
  static const std::vector<SampleSetting> settings = {
      {"Point 2 X Luma Curve", 0.5, "", "Point 2 X Luma Curve", 127.5},
      {"Point 2 Y Luma Curve", 0.625, "", "Point 2 Y Luma Curve", 159.375},
      {"Point 3 X Luma Curve", 1.0, "", "Point 3 X Luma Curve", 255.0},
      {"Point 3 Y Luma Curve", 1.0, "", "Point 3 Y Luma Curve", 255.0},
      {"Hue Center", 0.25, "", "Hue Center", 0.25},
      {"Hue Start Threshold", 0.125, "", "Hue/Start Threshold", 12.5},
      {"Hue Start Softness", 0.0625, "", "Hue/Start Softness", 6.25},
      {"Hue End Threshold", 0.5, "", "Hue/End Threshold", 50.0},
      {"Hue End Softness", 0.125, "", "Hue/End Softness", 12.5},
      {"Saturation Start Threshold", 0.0625, "", "Saturation/Start Threshold", 6.25},
      {"Soften", 0.0625, "", "Soften", 3.125},
      {"Invert", 0.0, "Invert Mask", "Invert", 3.0},
  };
  return settings;
}

void ApplySampleSettings(const Frei0rModule& module, Frei0rInstance& instance) {
  for (const SampleSetting& setting : SampleSettings()) {
    const int index = module.ParamIndex(setting.name);
    if (setting.text.empty()) {
      instance.SetDouble(index, setting.unit);
    } else {
      // A row with text ignores its unit value: Invert is set by "Invert Mask", not by 0.0.
      instance.SetText(index, setting.text.c_str());
    }
  }
}

EffectSettings SampleEffectSettings() {
  EffectSettings settings;
  for (const SampleSetting& setting : SampleSettings()) {
    settings.emplace_back(setting.key, setting.effectValue);
  }
  return settings;
}

}  // namespace lumacurve::frei0r_test
