// Inverting the frei0r module's slider map, and number texts that read back exactly.
#include "frei0r_values.h"

#include <charconv>
#include <cmath>

#include "../../bridges/frei0r/param_mapping.h"

namespace lumacurve {

double UnitForSliderValue(const frei0r::BridgeParam& param, double value) {
  if (value >= param.sliderMax) return 1.0;
  if (value <= param.sliderMin) return 0.0;
  const double linear = frei0r::UnitFromSliderValue(param, value);
  // The product and sum round, so the linear inverse can land one or two steps off; walk a few
  // neighbours each way and keep the one that maps back closest, an exact one if any.
  double best = linear;
  double bestError = std::fabs(frei0r::SliderValueFromUnit(param, linear) - value);
  for (double direction : {-1.0, 1.0}) {
    double candidate = linear;
    for (int step = 0; step < 8 && bestError != 0.0; ++step) {
      candidate = std::nextafter(candidate, direction);
      if (candidate < 0.0 || candidate > 1.0) break;
      const double error = std::fabs(frei0r::SliderValueFromUnit(param, candidate) - value);
      if (error < bestError) {
        best = candidate;
        bestError = error;
      }
    }
  }
  return best;
}

std::string RoundTripText(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace lumacurve
