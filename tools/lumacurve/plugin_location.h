// Where the effect library is taken from.
#pragma once

#include <string>

namespace lumacurve {

// The --plugin value when given (non-empty), else the LUMACURVE_PLUGIN environment variable when
// set and non-empty, else LumaCurve.so in the directory of the running executable (the build
// tree), else, when only that exists, ../lib/lumacurve/LumaCurve.so from there (an installation);
// a path that does not exist is still returned, for the error that names it.
std::string FindPluginPath(const std::string& pluginOption);

}  // namespace lumacurve
