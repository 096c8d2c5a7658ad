// frei0r values for the module's sliders: the 0..1 value that the module maps back onto a given
// slider value, and its text.
#pragma once

#include <string>

#include "../../bridges/frei0r/bridge_param.h"

namespace lumacurve {

// The frei0r value in 0..1 that the module maps onto the slider value: one that gives the same
// double back when there is one near the linear inverse, else the nearest (which still gives the
// same single-precision value, the precision the effect reads its parameters in).
double UnitForSliderValue(const frei0r::BridgeParam& param, double value);

// The shortest decimal text that reads back as the same double.
std::string RoundTripText(double value);

}  // namespace lumacurve
