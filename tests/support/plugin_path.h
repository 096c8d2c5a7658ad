// Where tests that load the built plug-in find it: LUMACURVE_BUILD_DIR, which the test runner
// sets, else build/ under the working directory.
#pragma once

#include <cstdlib>
#include <string>

inline std::string BuiltPluginPath() {
  const char* dir = std::getenv("LUMACURVE_BUILD_DIR");
  return std::string(dir != nullptr ? dir : "build") + "/LumaCurve.so";
}
