// Row conversions between the host pixel formats and the working format.
#include <vxfx/vxfx_pixel_service.h>

extern "C" uint32_t MapHostPixelFormat(uint32_t) { return VX_SERVICE_FORMAT_UNKNOWN; }

extern "C" int32_t PixelConvert(const void*, int32_t, uint32_t, void*, int32_t, uint32_t, int32_t,
                                int32_t, int32_t) {
  return -1;
}
