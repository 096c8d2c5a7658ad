// Locating the effect library relative to the module through dladdr, or by the environment.
#include "locate_effect_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace lumacurve::frei0r {

std::vector<std::string> EffectLibraryCandidates(const std::string& moduleDirectory,
                                                 const char* pluginVariable) {
  if (pluginVariable != nullptr && *pluginVariable != '\0') return {pluginVariable};
  if (moduleDirectory.empty()) return {};
  const std::filesystem::path directory(moduleDirectory);
  return {(directory / "LumaCurve.so").string(),
          (directory / ".." / "lumacurve" / "LumaCurve.so").string(),
          (directory / ".." / "LumaCurve.so").string()};
}

std::string ModuleDirectory() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleDirectory), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(info.dli_fname, error);
  return error ? std::string() : file.parent_path().string();
}

std::string LocateEffectLibrary() {
  const std::vector<std::string> candidates =
      EffectLibraryCandidates(ModuleDirectory(), std::getenv("LUMACURVE_PLUGIN"));
  std::string tried;
  for (const std::string& candidate : candidates) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    if (!tried.empty()) tried += ", ";
    tried += candidate;
  }
  throw std::runtime_error(candidates.empty()
                               ? "LumaCurve.so not found: the module's own location is unknown"
                               : "LumaCurve.so not found (tried " + tried + ")");
}

}  // namespace lumacurve::frei0r
