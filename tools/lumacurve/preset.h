// Presets: JSON files {"parameters": {KEY: VALUE, ...}} keyed like --set, or curves files (.acv)
// whose composite curve becomes the luma curve.
#pragma once

#include <hostkit/param_model.h>
#include <hostkit/param_values.h>

#include <string>

namespace lumacurve {

// Applies every member of the preset's "parameters" object in file order: a number, a text (as
// --set takes it) or true/false for a checkbox. Throws std::runtime_error naming the file (and
// the key at fault); values may then hold the members applied before it. A path ending in .acv
// sets the 16 curve points from the file's composite curve instead (see ApplyAcvCurve).
void ApplyPreset(const std::string& path, const hostkit::ParamModel& model,
                 hostkit::ParamValues& values);

}  // namespace lumacurve
