// Fuzz target: ReadRawFrame on a file of any bytes with a fuzzed pixel format (one of the eight,
// or any number) and size (any 32-bit width and height, negative ones too). It may refuse with
// std::runtime_error or std::invalid_argument carrying a message; a frame it returns must have
// the size asked for and hold the file's bytes; anything else aborts.
#include <hostkit/frame.h>
#include <hostkit/pixel_format.h>
#include <unistd.h>
#include <vxfx/vxfx_suites.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "byte_reader.h"
#include "raw_frame.h"

namespace {

constexpr uint32_t kFormats[] = {VX_PIXEL_FORMAT_BGRA_8U,      VX_PIXEL_FORMAT_BGRA_16U,
                                 VX_PIXEL_FORMAT_BGRA_32F,     VX_PIXEL_FORMAT_VUYA_601_8U,
                                 VX_PIXEL_FORMAT_VUYA_709_8U,  VX_PIXEL_FORMAT_VUYA_601_16U,
                                 VX_PIXEL_FORMAT_VUYA_601_32F, VX_PIXEL_FORMAT_VUYA_709_32F};

// Sizes near the frame limits are as likely as small ones.
int32_t Side(ByteReader& reader) {
  switch (reader.Pick(4)) {
    case 0:
      return static_cast<int32_t>(reader.Pick(9));
    case 1:
      return static_cast<int32_t>(reader.U8()) - 128;
    default:
      return static_cast<int32_t>(reader.U32());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  const uint8_t formatChoice = reader.U8();
  const uint32_t format = formatChoice < 240 ? kFormats[formatChoice % 8] : reader.U32();
  const int32_t width = Side(reader);
  const int32_t height = Side(reader);
  const std::string path = "/tmp/lumacurve-raw-fuzz-" + std::to_string(getpid()) + ".raw";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(reader.rest()),
             static_cast<std::streamsize>(reader.restSize()));
  try {
    const hostkit::Frame frame = lumacurve::ReadRawFrame(path, format, {width, height});
    if (width < 1 || height < 1 || frame.width() != width || frame.height() != height) {
      std::abort();
    }
    const size_t rowBytes = frame.rowDataBytes();
    for (int32_t y = 0; y < height; ++y) {
      if (std::memcmp(frame.Row(y), reader.rest() + static_cast<size_t>(y) * rowBytes, rowBytes) !=
          0) {
        std::abort();
      }
    }
  } catch (const std::runtime_error& error) {
    if (std::string(error.what()).empty()) std::abort();
  } catch (const std::invalid_argument& error) {
    if (std::string(error.what()).empty()) std::abort();
  }
  std::remove(path.c_str());
  return 0;
}
