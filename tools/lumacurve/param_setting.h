// One "KEY=VALUE" setting from the command line applied to the effect's parameter values.
#pragma once

#include <hostkit/param_model.h>
#include <hostkit/param_values.h>

#include <string_view>

namespace lumacurve {

// The value parameter key names (see hostkit::ParamModel::Find). Throws std::invalid_argument
// naming the key, and pointing to lumacurve params when nothing matches it.
const hostkit::ParamInfo& FindSettableParam(const hostkit::ParamModel& model, std::string_view key);

// KEY is an identifier or a path suffix (see hostkit::ParamModel::Find), VALUE a number, on/off,
// or a popup's number or choice text. Throws std::invalid_argument naming the setting, the key
// and the allowed values; values is left unchanged then.
void ApplySetting(std::string_view setting, const hostkit::ParamModel& model,
                  hostkit::ParamValues& values);

}  // namespace lumacurve
