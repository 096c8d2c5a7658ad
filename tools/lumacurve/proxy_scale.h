// The proxy a host renders at reduced resolution: a frame scaled by the downsampling factors.
#pragma once

#include <hostkit/frame.h>

#include <cstdint>
#include <string>

#include "option_values.h"

namespace lumacurve {

// width × x and height × y, rounded to nearest, at least 1.
FrameSize ProxySize(FrameSize full, const DownsampleFactors& factors);

// ProxySize, checked against the pixel limit before any of the proxy's memory is taken (factors
// above 1 enlarge): throws std::runtime_error naming path, the proxy's size and the limit.
FrameSize LimitedProxySize(const std::string& path, FrameSize full,
                           const DownsampleFactors& factors, uint64_t limit);

// The frame resized to size with OpenImageIO's default filter, channel by channel in its own
// pixel format, on the calling thread only.
hostkit::Frame ScaleFrame(const hostkit::Frame& frame, FrameSize size);

}  // namespace lumacurve
