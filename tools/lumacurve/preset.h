// Presets: JSON files {"parameters": {KEY: VALUE, ...}} keyed like --set.
#pragma once

#include <hostkit/param_model.h>
#include <hostkit/param_values.h>

#include <string>

namespace lumacurve {

// Applies every member of the preset's "parameters" object in file order: a number, a text (as
// --set takes it) or true/false for a checkbox. Throws std::runtime_error naming the file (and
// the key at fault); values may then hold the members applied before it.
void ApplyPreset(const std::string& path, const hostkit::ParamModel& model,
                 hostkit::ParamValues& values);

}  // namespace lumacurve
