// The test card: a generated picture for trying the effect on every kind of colour it selects.
#pragma once

#include <hostkit/frame.h>

#include "option_values.h"

namespace lumacurve {

// A "BGra" frame (A = 1), from the top: a hue sweep across with saturation falling downwards;
// the same sweep at full saturation with luma falling downwards; a continuous and a stepped grey
// ramp; a row of skin-tone patches and a row of primary and secondary patches on mid grey. The
// picture depends on the size only.
hostkit::Frame MakeTestcard(FrameSize size);

}  // namespace lumacurve
