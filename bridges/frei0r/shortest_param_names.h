// Readable, unique frei0r names for the effect's parameters, made from their group paths.
#pragma once

#include <string>
#include <vector>

namespace lumacurve::frei0r {

// For each path ("Secondary Color Correction/Hue/Hue/Start Threshold"), the shortest suffix at
// "/" boundaries that no other path ends with (compared case-insensitively), its slashes turned
// into spaces ("Hue Start Threshold"). A path that is itself the end of another keeps all its
// segments. Should two names still read alike, the later one gets " #<position>" (1-based).
std::vector<std::string> ShortestParamNames(const std::vector<std::string>& paths);

}  // namespace lumacurve::frei0r
