// One started host on the built plug-in (or the one LUMACURVE_PLUGIN names) per fuzz program,
// kept for every input: starting a host per input would dwarf the work under test.
#pragma once

#include <hostkit/hostkit.h>

#include <cstdlib>
#include <memory>

inline hostkit::Host& SharedHost() {
  static const std::unique_ptr<hostkit::Host> host = [] {
    const char* path = std::getenv("LUMACURVE_PLUGIN");
    auto started = std::make_unique<hostkit::Host>(path != nullptr ? path : LUMACURVE_PLUGIN_PATH);
    started->Start();
    return started;
  }();
  return *host;
}
