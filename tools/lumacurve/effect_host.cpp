// Starting the effect in hostkit, with a clear word when the library is not where it is looked for.
#include "effect_host.h"

#include <filesystem>
#include <stdexcept>

namespace lumacurve {

std::unique_ptr<hostkit::Host> StartEffectHost(const std::string& pluginPath) {
  std::error_code error;
  if (!std::filesystem::exists(pluginPath, error)) {
    throw std::runtime_error("effect library \"" + pluginPath +
                             "\" not found (give --plugin PATH or set LUMACURVE_PLUGIN)");
  }
  auto host = std::make_unique<hostkit::Host>(pluginPath);
  host->Start();
  return host;
}

}  // namespace lumacurve
