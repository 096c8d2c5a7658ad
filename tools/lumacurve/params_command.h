// "lumacurve params": the effect's parameters, one row or one JSON object each.
#pragma once

#include <hostkit/param_model.h>

#include <ostream>

namespace lumacurve {

void RunParamsCommand(const hostkit::ParamModel& model, bool json, std::ostream& out);

}  // namespace lumacurve
