// Raw frames one after another on standard input and output ("-"): the packed rows of each
// frame in the effect's pixel format, no header, as ffmpeg's rawvideo reads and writes them
// ("Bgra" is its bgra64le, "bgra" its bgra).
#pragma once

#include "frame_stream.h"
#include "option_values.h"

namespace lumacurve {

// True for "-".
bool IsStandardStream(const std::string& path);

// Frames of size in pixelFormat until standard input ends; a frame cut short is an error naming
// its number. Scaled to the proxy when downsample is given.
FrameSource MakeRawInputSource(uint32_t pixelFormat, FrameSize size,
                               std::optional<DownsampleFactors> downsample);

// Writes every frame to standard output; a failed write (a closed pipe, a full disk) is an error.
FrameSink MakeRawOutputSink();

}  // namespace lumacurve
