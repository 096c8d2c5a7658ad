// Where the effect library is taken from.
#pragma once

#include <string>

namespace lumacurve {

// The --plugin value when given (non-empty), else the LUMACURVE_PLUGIN environment variable when
// set and non-empty, else LumaCurve.so in the directory of the running executable.
std::string FindPluginPath(const std::string& pluginOption);

}  // namespace lumacurve
