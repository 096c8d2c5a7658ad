// The lane templates are always inlined: instantiated with a SIMD vector type, they must be
// compiled inside the calling target's code, never as functions of the baseline target.
#pragma once

#define LANE_INLINE inline __attribute__((always_inline))
