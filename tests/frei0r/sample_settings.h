// One non-default set of values touching the curve, the qualifier, Soften and Invert, in frei0r
// terms and in the effect's own units, shared by the render and application tests.
#pragma once

#include <string>
#include <vector>

#include "frei0r_module.h"
#include "reference_render.h"

namespace lumacurve::frei0r_test {

struct SampleSetting {
  std::string name;    // frei0r parameter
  double unit = 0.0;   // frei0r value for numbers and bools
  std::string text;    // frei0r value for popups (empty for the others)
  std::string key;     // the same parameter as the command-line tool keys it
  double effectValue;  // in the effect's units (a popup's 1-based number)
};

// Values on binary fractions, so that each maps onto the effect's units exactly.
const std::vector<SampleSetting>& SampleSettings();

void ApplySampleSettings(const Frei0rModule& module, Frei0rInstance& instance);
EffectSettings SampleEffectSettings();

}  // namespace lumacurve::frei0r_test
