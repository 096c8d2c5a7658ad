// Finding LumaCurve.so from inside the frei0r module, wherever the application loaded it from.
#pragma once

#include <string>
#include <vector>

namespace lumacurve::frei0r {

// The places to look, in order: LUMACURVE_PLUGIN alone when it is set and not empty; otherwise,
// for each of the module's directories, LumaCurve.so beside the module, in the installed
// layout's <prefix>/lib/lumacurve/, and at the top of the build tree (the module is built in
// build/frei0r/).
std::vector<std::string> EffectLibraryCandidates(const std::vector<std::string>& moduleDirectories,
                                                 const char* pluginVariable);

// The directory of the file this module was loaded from and, when that is a symbolic link, the
// directory of the file it leads to; empty when they cannot be told.
std::vector<std::string> ModuleDirectories();

// The first candidate that exists; throws std::runtime_error naming every place tried.
std::string LocateEffectLibrary();

}  // namespace lumacurve::frei0r
