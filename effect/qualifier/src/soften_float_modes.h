// The two float modes of a soften call, each set around its part of the call whatever the host set.
#pragma once

#include <cstdint>

#include "host_services/scoped_float_mode.h"

// The default mode, for the coefficients.
inline constexpr uint32_t kSoftenExactMode = kDefaultFloatMode;
// The same with flush-to-zero and denormals-are-zero, for the recursions: a recursion decaying
// through a zero region of the mask would otherwise spend hundreds of samples per line in subnormal
// arithmetic, which processors run many times slower. Flushing in the hardware keeps the flush off
// the recursions' chain of dependent operations, where a flush of each result written into the
// arithmetic took as long as the step itself.
inline constexpr uint32_t kSoftenFlushingMode = kDefaultFloatMode | 0x8000u | 0x0040u;
