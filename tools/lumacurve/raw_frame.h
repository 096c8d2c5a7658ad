// Raw frames: one frame of packed rows in a host pixel format, no header.
#pragma once

#include <hostkit/frame.h>

#include <cstdint>
#include <string>

#include "option_values.h"

namespace lumacurve {

// True for a path whose name ends in ".raw" (any case).
bool IsRawPath(const std::string& path);

// Reads a frame of the given format and size (both sides at least 1). The file must hold exactly
// width × height × bytes per pixel bytes; otherwise std::runtime_error names the file, the
// expected and the actual size.
hostkit::Frame ReadRawFrame(const std::string& path, uint32_t pixelFormat, FrameSize size);

// Writes the frame's rows packed, top row first. Errors name targetPath.
// The number of bytes WriteRawFrame writes for the frame.
uint64_t RawFrameBytes(const hostkit::Frame& frame);
void WriteRawFrame(const std::string& writePath, const std::string& targetPath,
                   const hostkit::Frame& frame);

}  // namespace lumacurve
