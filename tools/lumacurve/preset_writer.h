// Writing the effective parameter values as a preset that ApplyPreset reads back to the same
// values.
#pragma once

#include <hostkit/param_model.h>
#include <hostkit/param_values.h>

#include <nlohmann/json.hpp>
#include <string>

#include "keyframes.h"

namespace lumacurve {

// {"parameters": {PATH: VALUE}} for every value parameter that differs from its default, in
// index order, keyed by its whole path: sliders as numbers (printed so that they read back as
// the same double), checkboxes as true/false, popups as their choice text. Keyframes, when there
// are any, follow as {"keyframes": {PATH: {FRAME: VALUE}}}, the values written the same way.
nlohmann::ordered_json PresetJson(const hostkit::ParamModel& model,
                                  const hostkit::ParamValues& values,
                                  const Keyframes& keyframes = {});

// Writes PresetJson atomically to path. Throws std::runtime_error naming the file.
void SavePreset(const std::string& path, const hostkit::ParamModel& model,
                const hostkit::ParamValues& values, const Keyframes& keyframes);

}  // namespace lumacurve
