// Reading the current parameter values out of the host's parameter array.
#pragma once

#include <vxfx/vxfx_params.h>

#include <cstdint>

// A slider's value rounded to single precision.
inline float SliderValue(VXParam* const* params, int32_t index) {
  return static_cast<float>(params[index]->u.sliderValue);
}

inline double SliderValueDouble(VXParam* const* params, int32_t index) {
  return params[index]->u.sliderValue;
}

// A popup's 1-based choice.
inline int32_t PopupValue(VXParam* const* params, int32_t index) {
  return params[index]->u.popupValue;
}

inline bool CheckboxIsOn(VXParam* const* params, int32_t index) {
  return params[index]->u.checkboxValue != 0;
}
