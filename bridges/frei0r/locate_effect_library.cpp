// Locating the effect library relative to the module through dladdr, or by the environment.
#include "locate_effect_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace lumacurve::frei0r {

// A non-empty variable is the sole candidate; an empty one counts as unset. Otherwise each
// directory gives three paths, and all of the first directory's come before the second's. For
// /opt/fx they are /opt/fx/LumaCurve.so, /opt/fx/../lumacurve/LumaCurve.so and
// /opt/fx/../LumaCurve.so.
std::vector<std::string> EffectLibraryCandidates(const std::vector<std::string>& moduleDirectories,
                                                 const char* pluginVariable) {
  if (pluginVariable != nullptr && *pluginVariable != '\0') return {pluginVariable};
  std::vector<std::string> candidates;
  for (const std::string& moduleDirectory : moduleDirectories) {
    const std::filesystem::path directory(moduleDirectory);
    for (const std::filesystem::path& candidate :
         {directory / "LumaCurve.so", directory / ".." / "lumacurve" / "LumaCurve.so",
          directory / ".." / "LumaCurve.so"}) {
      candidates.push_back(candidate.string());
    }
  }
  return candidates;
}

std::vector<std::string> ModuleDirectories() {
  // The address of a function in this module makes dladdr report the file the module was loaded
  // from.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleDirectories), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::error_code error;
  // The reported name can be relative, so it is resolved against the current directory.
  const std::filesystem::path file = std::filesystem::absolute(info.dli_fname, error);
  if (error) return {};
  std::vector<std::string> directories{file.parent_path().string()};
  // A module linked into an application's search folder finds the effect beside its own file.
  const std::filesystem::path real = std::filesystem::canonical(file, error);
  // The real directory is added only when it differs, which avoids trying the same paths twice.
  // Failing to resolve links just leaves the first directory.
  if (!error && real.parent_path() != file.parent_path()) {
    directories.push_back(real.parent_path().string());
  }
  return directories;
}

std::string LocateEffectLibrary() {
  const char* pluginVariable = std::getenv("LUMACURVE_PLUGIN");
  if (pluginVariable != nullptr && *pluginVariable != '\0') {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(pluginVariable, error);
    // A set variable is final: a wrong path throws instead of falling back to the search. Links
    // are followed, so a link to the library is accepted.
    if (std::filesystem::is_regular_file(status)) return pluginVariable;
    const char* what = std::filesystem::is_directory(status) ? "a directory"
                       : std::filesystem::exists(status)     ? "not a regular file"
                                                             : "which does not exist";
    throw std::runtime_error("LUMACURVE_PLUGIN names \"" + std::string(pluginVariable) + "\", " +
                             what + ", not the effect library");
  }
  const std::vector<std::string> candidates = EffectLibraryCandidates(ModuleDirectories(), nullptr);
  std::string tried;
  for (const std::string& candidate : candidates) {
    std::error_code error;
    // With the error argument, a path that cannot be examined counts as no match, and the search
    // goes on.
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    if (!tried.empty()) tried += ", ";
    tried += candidate;
  }
  // The list is empty only when ModuleDirectories found nothing, so that case gets its own
  // message.
  throw std::runtime_error(candidates.empty()
                               ? "LumaCurve.so not found: the module's own location is unknown"
                               : "LumaCurve.so not found (tried " + tried + ")");
}

}  // namespace lumacurve::frei0r
