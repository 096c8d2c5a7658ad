// The effect library's path: option, environment, or beside the executable.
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
  return (directory / "LumaCurve.so").string();
}

}  // namespace lumacurve
