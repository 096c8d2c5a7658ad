// The frame pipeline's adapter to the conversion service: one row into or out of the working
// format.
#pragma once

#include <cstdint>

#include "renderer/pixel_format.h"

// Converts width pixels of a row in the given host format into working-format pixels.
// Returns false, having written nothing, when the service cannot convert the format.
bool ConvertRowToWorkingFormat(const void* row, PixelFormat format, float* workingRow,
                               int32_t width);

// Converts width working-format pixels into a row in the given host format.
// Returns false, having written nothing, when the service cannot convert the format.
bool ConvertRowFromWorkingFormat(const float* workingRow, void* row, PixelFormat format,
                                 int32_t width);
