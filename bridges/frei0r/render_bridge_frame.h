// Rendering one frei0r frame through the effect.
#pragma once

#include <cstdint>

#include "bridge_instance.h"

namespace lumacurve::frei0r {

// Renders width × height BGRA8888 pixels (row pitch width × 4) from input into output as a "bgra"
// frame with the instance's values. Without an effect, or when the render fails, the output
// becomes a copy of the input; a failure is reported once per instance on standard error. The
// two frames may be the same memory.
void RenderBridgeFrame(BridgeInstance& instance, const uint32_t* input, uint32_t* output);

}  // namespace lumacurve::frei0r
