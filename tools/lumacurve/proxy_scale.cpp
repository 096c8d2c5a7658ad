// Proxy sizes and OpenImageIO's resize on frames of any host format.
#include "proxy_scale.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "input_checks.h"

namespace lumacurve {
namespace {

// Turns a frame's size and two factors into a target size, and resamples pixels to whatever size
// the caller passes in. ScaleFrame does no limit check itself, so LimitedProxySize has to run
// first where factors may enlarge. The two sides are rounded independently, so the aspect ratio
// can shift slightly.
int32_t Scaled(int32_t length, VXRational factor) {
  // Halves round up: 1921 at 1/2 gives 960.5, plus 0.5, floored to 961.
  const double scaled =
      std::floor(static_cast<double>(length) * factor.num / static_cast<double>(factor.den) + 0.5);
  // The clamp precedes the cast because converting a double outside int32_t's range is undefined;
  // 3 at 1/8 arrives as 0 and becomes 1.
  return static_cast<int32_t>(std::clamp(scaled, 1.0, double(std::numeric_limits<int32_t>::max())));
}

OIIO::TypeDesc SampleType(const hostkit::Frame& frame) {
  // With four channels, 4 bytes per pixel means one byte a sample and 8 means two; other sizes are
  // taken as float.
  switch (frame.bytesPerPixel()) {
    case 4:
      return OIIO::TypeDesc::UINT8;
    case 8:
      return OIIO::TypeDesc::UINT16;
    default:
      return OIIO::TypeDesc::FLOAT;
  }
}

}  // namespace

FrameSize ProxySize(FrameSize full, const DownsampleFactors& factors) {
  return FrameSize{Scaled(full.width, factors.x), Scaled(full.height, factors.y)};
}

FrameSize LimitedProxySize(const std::string& path, FrameSize full,
                           const DownsampleFactors& factors, uint64_t limit) {
  const FrameSize proxy = ProxySize(full, factors);
  try {
    hostkit::CheckFramePixels(proxy.width, proxy.height, limit);
  } catch (const std::length_error&) {
    // Each side is below 2^31, so the 64-bit product cannot overflow.
    const uint64_t pixels =
        static_cast<uint64_t>(proxy.width) * static_cast<uint64_t>(proxy.height);
    throw std::runtime_error("cannot render \"" + path + "\": --downsample makes its frames " +
                             std::to_string(proxy.width) + "x" + std::to_string(proxy.height) +
                             ", " + std::to_string(pixels) + " pixels, above the limit of " +
                             std::to_string(limit) + " (" + PixelLimitSource(limit) + ")");
  }
  return proxy;
}

hostkit::Frame ScaleFrame(const hostkit::Frame& frame, FrameSize size) {
  const OIIO::TypeDesc type = SampleType(frame);
  OIIO::ImageSpec sourceSpec(frame.width(), frame.height(), 4, type);
  // Wraps the frame's own memory and row pitch without a copy; resize only reads it, despite the
  // const_cast.
  OIIO::ImageBuf source(sourceSpec, const_cast<std::byte*>(frame.Row(0)), OIIO::AutoStride,
                        frame.rowBytes());
  OIIO::ImageSpec targetSpec(size.width, size.height, 4, type);
  OIIO::ImageBuf target(targetSpec);
  if (!OIIO::ImageBufAlgo::resize(target, source, "", 0, OIIO::ROI::All(), 1)) {
    throw std::runtime_error("cannot scale the frame to the proxy size: " + target.geterror());
  }
  hostkit::Frame scaled(frame.pixelFormat(), size.width, size.height);
  if (!target.get_pixels(OIIO::ROI::All(), type, scaled.Row(0), OIIO::AutoStride,
                         scaled.rowBytes())) {
    throw std::runtime_error("cannot scale the frame to the proxy size: " + target.geterror());
  }
  return scaled;
}

}  // namespace lumacurve
