// A frame the host hands to the plug-in: pixels in one of the eight formats, top-down or bottom-up.
#pragma once

#include <hostkit/pixel_format.h>
#include <hostkit/zeroed_buffer.h>
#include <vxfx/vxfx_core.h>

#include <cstddef>
#include <cstdint>

namespace hostkit {

enum class RowOrder { TopDown, BottomUp };

// The most pixels one frame may hold: 16384 × 16384, or the positive whole number in the
// environment variable LUMACURVE_MAX_PIXELS (a host or a render farm may raise or lower it).
// Throws std::invalid_argument naming the variable when it holds anything else.
inline constexpr uint64_t kDefaultMaxFramePixels = uint64_t{16384} * 16384;
uint64_t MaxFramePixels();

// Refuses a frame of width × height pixels above limit before any memory is taken for it, so that
// a file declaring an absurd size fails cleanly: throws std::length_error naming the size and the
// limit.
void CheckFramePixels(int64_t width, int64_t height, uint64_t limit);

// Owns its pixels (zero-filled on creation) unless made with Wrap. Row y starts at Row(y); in a
// bottom-up frame rowBytes is negative and row 0 is the last row in memory. The ABI record that
// goes to the plug-in carries this object in its hostRef, so the host can tell a frame's format;
// moving a Frame keeps that link right.
class Frame {
 public:
  // Throws std::invalid_argument for an unknown format, a negative size, or a row longer than
  // an int32 row pitch can express, and std::length_error for more pixels than MaxFramePixels().
  // extraRowBytes pads every row (a pitch wider than the pixels).
  Frame(uint32_t pixelFormat, int32_t width, int32_t height, RowOrder order = RowOrder::TopDown,
        int32_t extraRowBytes = 0);
  // A view on pixels owned by someone else; pixels points at row 0, rowBytes may be negative.
  static Frame Wrap(uint32_t pixelFormat, int32_t width, int32_t height, void* pixels,
                    int32_t rowBytes);

  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  Frame(Frame&& other) noexcept;
  Frame& operator=(Frame&& other) noexcept;
  ~Frame() = default;

  // A deep copy that owns its pixels, with the same size, format, row order and pitch.
  Frame Clone() const;

  uint32_t pixelFormat() const { return pixelFormat_; }
  int32_t width() const { return record_.width; }
  int32_t height() const { return record_.height; }
  int32_t rowBytes() const { return record_.rowBytes; }
  bool bottomUp() const { return record_.rowBytes < 0; }
  size_t bytesPerPixel() const;
  // Bytes of pixel data in one row (width × bytes per pixel), without padding.
  size_t rowDataBytes() const;

  std::byte* Row(int32_t y);
  const std::byte* Row(int32_t y) const;
  template <class Sample>
  Sample* RowAs(int32_t y) {
    return reinterpret_cast<Sample*>(Row(y));
  }
  template <class Sample>
  const Sample* RowAs(int32_t y) const {
    return reinterpret_cast<const Sample*>(Row(y));
  }

  // Every byte of every row (padding excluded) set to value.
  void Fill(std::byte value);

  // The ABI record for the plug-in. The const overload hands out a copy-free pointer as well;
  // the plug-in only reads an input frame.
  VXFrame* record() { return &record_; }
  const VXFrame* record() const { return &record_; }

  // The Frame behind a record made by this class or a copy of one (its hostRef); the caller
  // makes sure the record is one of its own.
  static const Frame* FromRecord(const VXFrame* record);

 private:
  Frame() = default;
  void Relink();

  uint32_t pixelFormat_ = 0;
  VXFrame record_{};
  ZeroedBuffer storage_;
};

// The host's rectangle copy: srcRect of src into dst at dstRect (left, top, right, bottom; right
// and bottom exclusive), the common size of both rectangles, clipped to both frames so that it
// never reaches outside either; an empty rectangle copies nothing. src and dst may be one frame:
// overlapping rectangles then receive the pixels as they were before the copy. Returns false,
// copying nothing, when the frames' pixel formats differ.
bool CopyFrameRect(const Frame& src, Frame& dst, const VXRect& srcRect, const VXRect& dstRect);

}  // namespace hostkit
