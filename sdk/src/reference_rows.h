// The portable row conversions between any two of the service's formats: the reference that
// every SIMD target's row kernels must match bit for bit.
#pragma once

#include <cstddef>

#include "row_routine.h"

namespace vxfx_service {

// The routine converting rows from the format at place `from` of kServiceFormats to the one at
// place `to`; both places must be within the table.
RowRoutine ReferenceRowRoutine(size_t from, size_t to);

}  // namespace vxfx_service
