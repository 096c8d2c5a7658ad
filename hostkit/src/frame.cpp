// Frames: pixel storage in one of the eight formats, top-down or bottom-up, with the ABI record.
#include <hostkit/frame.h>
#include <hostkit/pixel_format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace hostkit {
namespace {

// Builds frames that own zeroed storage, or wraps pixels the caller owns, and reaches both through
// the same record. Row adds y times the signed row pitch to the pixel pointer, so a bottom-up
// frame is simply one with a negative pitch whose pointer starts at the last row in memory. The
// record also points back to its Frame, which lets FromRecord recover the Frame from a record;
// that link has to be renewed whenever a Frame moves to another address.
size_t CheckedBytesPerPixel(uint32_t pixelFormat) {
  const size_t bytes = BytesPerPixel(pixelFormat);
  if (bytes == 0) {
    throw std::invalid_argument("frame: unknown pixel format \"" + PixelFormatName(pixelFormat) +
                                "\"");
  }
  return bytes;
}

void CheckSize(int32_t width, int32_t height) {
  if (width < 0 || height < 0) {
    throw std::invalid_argument("frame: negative size " + std::to_string(width) + "x" +
                                std::to_string(height));
  }
}

}  // namespace

uint64_t MaxFramePixels() {
  const char* text = std::getenv("LUMACURVE_MAX_PIXELS");
  // Empty counts as unset, as for the other variables.
  if (text == nullptr || *text == '\0') return kDefaultMaxFramePixels;
  char* end = nullptr;
  // strtoull sets errno only on failure, so an ERANGE left from earlier would otherwise refuse a
  // good value.
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // strtoull itself skips leading white space and accepts a sign, turning "-1" into a huge number,
  // so the first character must be a digit. The check of end refuses trailing text as in "12k".
  const bool digitsOnly = *text >= '0' && *text <= '9' && end != text && *end == '\0';
  if (!digitsOnly || errno == ERANGE || value == 0) {
    throw std::invalid_argument("LUMACURVE_MAX_PIXELS: \"" + std::string(text) +
                                "\" is not a positive whole number of pixels");
  }
  return value;
}

void CheckFramePixels(int64_t width, int64_t height, uint64_t limit) {
  // Must come before the casts below, which would turn a negative size into a huge unsigned one.
  if (width <= 0 || height <= 0) return;
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (pixels > limit) {
    throw std::length_error("frame: " + std::to_string(width) + "x" + std::to_string(height) +
                            " is " + std::to_string(pixels) + " pixels, above the limit of " +
                            std::to_string(limit) + " (LUMACURVE_MAX_PIXELS)");
  }
}

Frame::Frame(uint32_t pixelFormat, int32_t width, int32_t height, RowOrder order,
             int32_t extraRowBytes)
    : pixelFormat_(pixelFormat) {
  const size_t pixelBytes = CheckedBytesPerPixel(pixelFormat);
  CheckSize(width, height);
  CheckFramePixels(width, height, MaxFramePixels());
  if (extraRowBytes < 0) throw std::invalid_argument("frame: negative row padding");
  // Computed in 64 bits because the record holds the pitch as int32: 200000000 pixels of 16 bytes
  // make 3200000000, which is refused below instead of wrapping.
  const int64_t pitch = static_cast<int64_t>(width) * static_cast<int64_t>(pixelBytes) +
                        static_cast<int64_t>(extraRowBytes);
  if (pitch > std::numeric_limits<int32_t>::max()) {
    throw std::invalid_argument("frame: a row of " + std::to_string(width) +
                                " pixels is too long for a 32-bit row pitch");
  }
  // Half the size_t range is the limit so that byte offsets within the storage fit the ptrdiff_t
  // in which Row computes.
  const uint64_t total = static_cast<uint64_t>(pitch) * static_cast<uint64_t>(height);
  if (total > std::numeric_limits<size_t>::max() / 2) {
    throw std::invalid_argument("frame: too large");
  }
  storage_ = ZeroedBuffer(static_cast<size_t>(total));
  record_.width = width;
  record_.height = height;
  record_.rowBytes = static_cast<int32_t>(pitch);
  record_.pixels = storage_.data();
  // Row 0 is put last in memory: with height 3 and pitch 100, rows 0, 1 and 2 start at bytes 200,
  // 100 and 0. An empty frame has no last row, so its pointer stays at the start.
  if (order == RowOrder::BottomUp) {
    record_.rowBytes = -record_.rowBytes;
    if (height > 0) {
      record_.pixels =
          storage_.data() + static_cast<size_t>(pitch) * static_cast<size_t>(height - 1);
    }
  }
  Relink();
}

// The frame owns nothing here, so the pixels must outlive it. With a negative rowBytes, pixels
// must point to row 0, the one at the highest address.
Frame Frame::Wrap(uint32_t pixelFormat, int32_t width, int32_t height, void* pixels,
                  int32_t rowBytes) {
  const size_t pixelBytes = CheckedBytesPerPixel(pixelFormat);
  CheckSize(width, height);
  const int64_t rowData = static_cast<int64_t>(width) * static_cast<int64_t>(pixelBytes);
  // Widened before negating, since the lowest int32 has no positive counterpart in 32 bits.
  const int64_t pitch = rowBytes < 0 ? -static_cast<int64_t>(rowBytes) : rowBytes;
  // With a single row the pitch is never stepped over, so a short one is accepted.
  if (height > 1 && pitch < rowData) {
    throw std::invalid_argument("frame: row pitch " + std::to_string(rowBytes) +
                                " is shorter than a row of " + std::to_string(rowData) + " bytes");
  }
  Frame frame;
  frame.pixelFormat_ = pixelFormat;
  frame.record_.width = width;
  frame.record_.height = height;
  frame.record_.rowBytes = rowBytes;
  frame.record_.pixels = pixels;
  frame.Relink();
  return frame;
}

// The copied pixel pointer stays right only because the storage block itself is handed over, not
// copied. The source's record is cleared so that it no longer refers to those pixels.
Frame::Frame(Frame&& other) noexcept
    : pixelFormat_(other.pixelFormat_),
      record_(other.record_),
      storage_(std::move(other.storage_)) {
  other.record_ = VXFrame{};
  Relink();
}

Frame& Frame::operator=(Frame&& other) noexcept {
  if (this != &other) {
    pixelFormat_ = other.pixelFormat_;
    record_ = other.record_;
    storage_ = std::move(other.storage_);
    other.record_ = VXFrame{};
    Relink();
  }
  return *this;
}

void Frame::Relink() { record_.hostRef = this; }

// The copy owns its storage even when this frame is a wrapper, and keeps row order and padding
// size. It goes through the checked constructor, so the pixel limit applies and can throw. Padding
// bytes are not copied and stay zero.
Frame Frame::Clone() const {
  const int32_t pitch = record_.rowBytes < 0 ? -record_.rowBytes : record_.rowBytes;
  const int64_t padding = static_cast<int64_t>(pitch) - static_cast<int64_t>(rowDataBytes());
  Frame copy(pixelFormat_, width(), height(), bottomUp() ? RowOrder::BottomUp : RowOrder::TopDown,
             padding > 0 ? static_cast<int32_t>(padding) : 0);
  for (int32_t y = 0; y < height(); ++y) {
    if (rowDataBytes() > 0) std::memcpy(copy.Row(y), Row(y), rowDataBytes());
  }
  return copy;
}

size_t Frame::bytesPerPixel() const { return BytesPerPixel(pixelFormat_); }

size_t Frame::rowDataBytes() const { return static_cast<size_t>(record_.width) * bytesPerPixel(); }

// Unchecked: y must lie from 0 to height - 1.
std::byte* Frame::Row(int32_t y) {
  return static_cast<std::byte*>(record_.pixels) +
         static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(record_.rowBytes);
}

const std::byte* Frame::Row(int32_t y) const {
  return static_cast<const std::byte*>(record_.pixels) +
         static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(record_.rowBytes);
}

void Frame::Fill(std::byte value) {
  for (int32_t y = 0; y < height(); ++y) {
    if (rowDataBytes() > 0) std::memset(Row(y), static_cast<int>(value), rowDataBytes());
  }
}

// Gives a Frame only for records that Relink has set, or copies of them, as hostRef is cast
// without a check.
const Frame* Frame::FromRecord(const VXFrame* record) {
  if (record == nullptr) return nullptr;
  return static_cast<const Frame*>(record->hostRef);
}

}  // namespace hostkit
