// The effect library's path: option, environment, beside the executable (the build tree), or
// where an installation puts it relative to the executable.
#include "plugin_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace lumacurve {

std::string FindPluginPath(const std::string& pluginOption) {
  if (!pluginOption.empty()) return pluginOption;
  if (const char* fromEnvironment = std::getenv("LUMACURVE_PLUGIN");
      fromEnvironment != nullptr && *fromEnvironment != '\0') {
    return fromEnvironment;
  }
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path directory =
      error ? std::filesystem::path(".") : executable.parent_path();
  const std::filesystem::path beside = directory / "LumaCurve.so";
  // <prefix>/bin/lumacurve loads <prefix>/lib/lumacurve/LumaCurve.so.
  const std::filesystem::path installed =
      (directory / ".." / "lib" / "lumacurve" / "LumaCurve.so").lexically_normal();
  if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error)) {
    return installed.string();
  }
  return beside.string();
}

}  // namespace lumacurve
