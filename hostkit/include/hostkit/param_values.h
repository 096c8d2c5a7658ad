// Parameter values of one effect instance, checked against the model before they are kept.
#pragma once

#include <hostkit/param_model.h>

#include <string_view>
#include <vector>

namespace hostkit {

// values[i] is the value of array index i (index 0, the input layer, and groups hold 0). Sliders
// keep their double; popups their 1-based number; checkboxes 0 or 1.
struct ParamValues {
  std::vector<double> values;
};

// Every value parameter at its default.
ParamValues DefaultParamValues(const ParamModel& model);

// Sets the parameter key names (see ParamModel::Find; groups are not settable) from a text: a
// number for a slider (within the valid range, NaN refused); for a checkbox or a popup whatever
// ParseCheckboxText or ParsePopupText accepts (param_text.h). Throws std::invalid_argument naming
// the key and the allowed values or range; values stays unchanged.
void SetParamValue(const ParamModel& model, ParamValues& values, std::string_view key,
                   std::string_view text);

// As above with a number: a slider value, a checkbox 0 or 1, a popup's 1-based number.
void SetParamNumber(const ParamModel& model, ParamValues& values, std::string_view key,
                    double number);

// The same checks for a parameter already looked up.
void SetParamValue(const ParamInfo& param, ParamValues& values, std::string_view text);
void SetParamNumber(const ParamInfo& param, ParamValues& values, double number);

}  // namespace hostkit
