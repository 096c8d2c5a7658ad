// Finding LumaCurve.so from inside the frei0r module, wherever the application loaded it from.
#pragma once

#include <string>
#include <vector>

namespace lumacurve::frei0r {

// The places to look, in order: LUMACURVE_PLUGIN alone when it is set and not empty; otherwise
// LumaCurve.so beside the module, in the installed layout's <prefix>/lib/lumacurve/, and at the
// top of the build tree (the module is built in build/frei0r/).
std::vector<std::string> EffectLibraryCandidates(const std::string& moduleDirectory,
                                                 const char* pluginVariable);

// The directory of the file this module was loaded from, or empty when it cannot be told.
std::string ModuleDirectory();

// The first candidate that exists; throws std::runtime_error naming every place tried.
std::string LocateEffectLibrary();

}  // namespace lumacurve::frei0r
