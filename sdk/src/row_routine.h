// The shape of a routine that converts one row between two fixed formats, and the places of the
// formats in the service's table that such routines are looked up by.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vxfx_service {

using RowRoutine = void (*)(const unsigned char* source, unsigned char* destination,
                            int64_t pixelCount);

// Where the working format sits in kServiceFormats.
inline constexpr size_t kWorkingPlace = 0;

}  // namespace vxfx_service
