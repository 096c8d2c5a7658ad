// The loaded effect as the module's instances share it: one host that went through global and
// parameter set-up, and the frei0r parameters derived from it.
#pragma once

#include <hostkit/host.h>
#include <hostkit/param_values.h>

#include <memory>

#include "bridge_param.h"

namespace lumacurve::frei0r {

// Immutable once made. The host is only rendered through afterwards, which hostkit allows from
// several threads at once; global tear-down runs when the last holder lets go.
struct EffectSession {
  std::shared_ptr<hostkit::Host> host;
  hostkit::ParamValues defaults;  // the effect's values right after parameter set-up
};

// Locates LumaCurve.so, loads it and runs global and parameter set-up. Throws std::exception
// with the reason when any step fails.
std::shared_ptr<const EffectSession> LoadEffectSession();

}  // namespace lumacurve::frei0r
