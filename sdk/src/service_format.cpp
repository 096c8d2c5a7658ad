// The host-code to service-code mapping of the conversion service.
#include "service_format.h"

extern "C" uint32_t MapHostPixelFormat(uint32_t hostPixelFormat) {
  for (const vxfx_service::ServiceFormat& format : vxfx_service::kServiceFormats) {
    if (format.hostCode == hostPixelFormat) return format.serviceCode;
  }
  return VX_SERVICE_FORMAT_UNKNOWN;
}
