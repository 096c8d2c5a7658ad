// The module's frei0r parameters, derived once from the parameter model the effect defined.
#pragma once

#include <hostkit/param_model.h>

#include "bridge_param.h"

namespace lumacurve::frei0r {

// Every value parameter (checkbox, slider, popup) in index order; groups are left out.
BridgeParamTable BuildBridgeParams(const hostkit::ParamModel& model);

}  // namespace lumacurve::frei0r
