// Where the tests find the built plug-in and the fixture libraries.
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace hostkit_test {

// build/LumaCurve.so, found through LUMACURVE_BUILD_DIR, which the test runner sets.
inline std::string LumaCurvePath() {
  const char* buildDir = std::getenv("LUMACURVE_BUILD_DIR");
  if (buildDir == nullptr) throw std::runtime_error("LUMACURVE_BUILD_DIR is not set");
  return std::string(buildDir) + "/LumaCurve.so";
}

inline std::string FixturePath(const std::string& name) {
  return std::string(HOSTKIT_FIXTURE_DIR) + "/" + name + ".so";
}

}  // namespace hostkit_test
