// Frame-to-frame conversion with the same service the plug-in uses, so that a picture enters and
// leaves the effect exactly as a host would hand it over.
#include "frame_conversion.h"

#include <hostkit/pixel_format.h>
#include <vxfx/vxfx_pixel_service.h>

#include <stdexcept>
#include <string>

namespace lumacurve {

hostkit::Frame ConvertFrame(const hostkit::Frame& source, uint32_t pixelFormat) {
  hostkit::Frame destination(pixelFormat, source.width(), source.height());
  if (source.width() == 0 || source.height() == 0) return destination;
  const int32_t result =
      PixelConvert(source.Row(0), source.rowBytes(), MapHostPixelFormat(source.pixelFormat()),
                   destination.Row(0), destination.rowBytes(), MapHostPixelFormat(pixelFormat),
                   source.width(), source.height(), 4);
  if (result != VX_SERVICE_OK) {
    throw std::runtime_error("the conversion service cannot convert \"" +
                             hostkit::PixelFormatName(source.pixelFormat()) + "\" to \"" +
                             hostkit::PixelFormatName(pixelFormat) + "\" (result " +
                             std::to_string(result) + ")");
  }
  return destination;
}

}  // namespace lumacurve
