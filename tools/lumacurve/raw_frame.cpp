// Raw frames read and written row by row, sizes in 64-bit arithmetic.
#include "raw_frame.h"

#include <hostkit/pixel_format.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace lumacurve {
namespace {

// Moves headerless pixel rows between files and frames, and turns failures into one message form
// that names the file. With no header to consult, reading relies on the caller's format and size,
// and checks them against the file's length before a frame is allocated. Writing emits only each
// row's pixel bytes, so the result has the length that reading expects for the same format and
// size.
std::runtime_error RawFailure(const std::string& verb, const std::string& path,
                              const std::string& why) {
  return std::runtime_error("cannot " + verb + " raw frame \"" + path + "\": " + why);
}

}  // namespace

bool IsRawPath(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // Only ASCII letters are lowered, so the result does not depend on the locale: "a.RAW" matches,
  // "a.raw.png" does not.
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".raw";
}

hostkit::Frame ReadRawFrame(const std::string& path, uint32_t pixelFormat, FrameSize size) {
  // An empty or negative side would make an empty file a frame with no pixels.
  if (size.width < 1 || size.height < 1) {
    throw RawFailure(
        "read", path,
        std::to_string(size.width) + "x" + std::to_string(size.height) + " is not a frame size");
  }
  const uint64_t rowBytes = static_cast<uint64_t>(size.width) * hostkit::BytesPerPixel(pixelFormat);
  // A frame row takes at most a 32-bit pitch; refusing longer rows first also keeps the expected
  // byte count within 64 bits.
  if (rowBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    throw RawFailure("read", path,
                     "a row of " + std::to_string(size.width) + " \"" +
                         hostkit::PixelFormatName(pixelFormat) +
                         "\" pixels is too long for a 32-bit row pitch");
  }
  const uint64_t expected = rowBytes * static_cast<uint64_t>(size.height);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before the file type, so a failed lookup is reported with the system's own reason.
  if (error) throw RawFailure("read", path, error.message());
  if (!std::filesystem::is_regular_file(status)) {
    throw RawFailure("read", path, "not a regular file");
  }
  const uint64_t actual = std::filesystem::file_size(path, error);
  if (error) throw RawFailure("read", path, error.message());
  // Longer files are refused as well as shorter ones: 1920x1080 at 4 bytes per pixel must be
  // exactly 8294400 bytes.
  if (actual != expected) {
    throw RawFailure("read", path,
                     "expected " + std::to_string(expected) + " bytes for " +
                         std::to_string(size.width) + "x" + std::to_string(size.height) + " \"" +
                         hostkit::PixelFormatName(pixelFormat) + "\", the file holds " +
                         std::to_string(actual));
  }
  hostkit::Frame frame(pixelFormat, size.width, size.height);
  std::ifstream file(path, std::ios::binary);
  if (!file) throw RawFailure("read", path, std::strerror(errno));
  // Rows go in one at a time because the frame's row pitch may be wider than the packed row in the
  // file.
  for (int32_t y = 0; y < size.height; ++y) {
    // The file can still shrink after its size was checked, so each read is tested too.
    if (!file.read(reinterpret_cast<char*>(frame.Row(y)), static_cast<std::streamsize>(rowBytes))) {
      throw RawFailure("read", path, "the file ended early");
    }
  }
  return frame;
}

uint64_t RawFrameBytes(const hostkit::Frame& frame) {
  return static_cast<uint64_t>(frame.rowDataBytes()) * static_cast<uint64_t>(frame.height());
}

void WriteRawFrame(const std::string& writePath, const std::string& targetPath,
                   const hostkit::Frame& frame) {
  std::ofstream file(writePath, std::ios::binary | std::ios::trunc);
  // The message names targetPath because writePath may be a temporary name the user never gave.
  if (!file) throw RawFailure("write", targetPath, std::strerror(errno));
  const auto rowBytes = static_cast<std::streamsize>(frame.rowDataBytes());
  // The stream's state is part of the condition, so writing stops at the first row that fails.
  for (int32_t y = 0; y < frame.height() && file; ++y) {
    file.write(reinterpret_cast<const char*>(frame.Row(y)), rowBytes);
  }
  // Closing flushes buffered bytes, and a full disk may show only then, so the final test comes
  // after it.
  if (file) file.close();
  // EIO stands in when errno is 0, which would otherwise read as success.
  if (!file) throw RawFailure("write", targetPath, std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace lumacurve
