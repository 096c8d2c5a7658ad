// The effect loaded into a reference host, ready to render.
#pragma once

#include <hostkit/host.h>

#include <memory>
#include <string>

namespace lumacurve {

// Loads the library, checks its property list, runs global and parameter set-up. Throws
// std::runtime_error naming the library and what failed.
std::unique_ptr<hostkit::Host> StartEffectHost(const std::string& pluginPath);

}  // namespace lumacurve
