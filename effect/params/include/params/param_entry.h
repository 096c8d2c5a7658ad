// How one parameter is defined: the values parameter set-up puts into the host's definition.
#pragma once

#include <cstdint>

// A parameter without a name (group ends) or without a label or choices text.
inline constexpr int32_t kNoString = -1;

struct ParamEntry {
  int32_t id;
  int32_t type;  // VX_PARAM_*
  int32_t nameString = kNoString;
  int32_t textString = kNoString;  // checkbox label or popup choices
  int16_t choiceCount = 0;
  float defaultValue = 0;  // popups 1-based, checkboxes 0 or 1
  float minimum = 0;       // sliders: the valid range, which is also the slider range
  float maximum = 0;
  int16_t precision = 0;
  int32_t uiFlags = 0;
  int32_t paramFlags = 0;
  int16_t displayFlags = 0;
  uint32_t sliderFlags = 0;
  int32_t groupKind = 0;  // given to a group start right after it is added; 0 for none
};
