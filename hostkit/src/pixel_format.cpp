// Names and sizes of the eight host pixel formats.
#include <hostkit/pixel_format.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hostkit {

bool IsKnownPixelFormat(uint32_t code) {
  return std::find(kPixelFormats.begin(), kPixelFormats.end(), code) != kPixelFormats.end();
}

size_t BytesPerPixel(uint32_t code) {
  switch (code) {
    case VX_PIXEL_FORMAT_BGRA_32F:
    case VX_PIXEL_FORMAT_VUYA_601_32F:
    case VX_PIXEL_FORMAT_VUYA_709_32F:
      return 16;
    case VX_PIXEL_FORMAT_BGRA_16U:
    case VX_PIXEL_FORMAT_VUYA_601_16U:
      return 8;
    case VX_PIXEL_FORMAT_BGRA_8U:
    case VX_PIXEL_FORMAT_VUYA_601_8U:
    case VX_PIXEL_FORMAT_VUYA_709_8U:
      return 4;
    default:
      return 0;
  }
}

std::string PixelFormatName(uint32_t code) {
  std::string name(4, '?');
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>((code >> (8 * i)) & 0xFFu);
    if (byte >= 0x20 && byte < 0x7F) name[static_cast<size_t>(i)] = static_cast<char>(byte);
  }
  return name;
}

uint32_t PixelFormatFromName(std::string_view name) {
  for (uint32_t code : kPixelFormats) {
    if (PixelFormatName(code) == name) return code;
  }
  std::string known;
  for (uint32_t code : kPixelFormats) {
    if (!known.empty()) known += ", ";
    known += PixelFormatName(code);
  }
  throw std::invalid_argument("unknown pixel format \"" + std::string(name) +
                              "\" (known: " + known + ")");
}

}  // namespace hostkit
