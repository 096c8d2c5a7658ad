// The row kernels between the working format and each other format for each SIMD target: SSE4
// and AVX2 kernels, and for the baseline the reference rows.
#pragma once

#include <simd/simd_target.h>

#include <cstddef>

#include "row_routine.h"

namespace vxfx_service {

// The kernel of `target` converting rows from place `from` of kServiceFormats to place `to`, or
// null unless exactly one of the two is the working format. The caller makes sure the processor
// runs `target`.
RowRoutine WorkingRowRoutine(SimdTarget target, size_t from, size_t to);

}  // namespace vxfx_service
