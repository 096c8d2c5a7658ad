// Moving a whole frame from one host pixel format into another through the conversion service.
#pragma once

#include <hostkit/frame.h>

#include <cstdint>

namespace lumacurve {

// A new top-down frame of the same size in pixelFormat. Throws std::runtime_error when the
// service refuses the conversion.
hostkit::Frame ConvertFrame(const hostkit::Frame& source, uint32_t pixelFormat);

}  // namespace lumacurve
