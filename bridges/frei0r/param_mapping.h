// Mapping between frei0r values and the effect's own values. Hosts do not hold values to 0..1 or
// to a known choice, so every mapping here ends inside the effect's ranges or refuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bridge_param.h"

namespace lumacurve::frei0r {

// A frei0r double or bool held to 0..1; nullopt for NaN, which leaves the value as it was.
std::optional<double> ClampUnit(double value);

// 0..1 onto the slider range, linearly, both ends exact; the result is held to the valid range.
double SliderValueFromUnit(const BridgeParam& param, double unit);

// The inverse, for defaults: a slider value as its place in 0..1.
double UnitFromSliderValue(const BridgeParam& param, double value);

// A frei0r bool (0..1, true from 0.5 up) as the checkbox value 0 or 1.
double CheckboxValueFromUnit(double unit);

// A popup's 1-based number from a frei0r string, read as hostkit reads every popup text (a plain
// number 1..choice count or a choice text); nullopt for anything else.
std::optional<int32_t> ChoiceFromText(const BridgeParam& param, std::string_view text);

}  // namespace lumacurve::frei0r
