// What every input must be before any of it is read: a regular file (a device or a FIFO could
// be read forever), and for pictures and video a frame size within the pixel limit.
#pragma once

#include <cstdint>
#include <string>

namespace lumacurve {

// Throws std::runtime_error naming the file ("cannot read <what> "path": not a regular file")
// when it exists and is not a regular file; a missing file is left to the reader to report.
void CheckRegularFile(const std::string& path, const std::string& what);

// What set a pixel limit, for messages: "LUMACURVE_MAX_PIXELS" when the limit is the variable's,
// else "--max-pixels" (which also says how to raise the default).
std::string PixelLimitSource(uint64_t limit);

// Throws std::runtime_error naming the file, the size and the limit when a frame of
// width × height would hold more than limit pixels; called before any pixel memory is taken.
void CheckDeclaredPixels(const std::string& path, int64_t width, int64_t height, uint64_t limit);

}  // namespace lumacurve
