// "lumacurve info": what the property list and global set-up say about the effect.
#pragma once

#include <hostkit/host.h>

#include <ostream>

namespace lumacurve {

void RunInfoCommand(const hostkit::Host& host, bool json, std::ostream& out);

}  // namespace lumacurve
