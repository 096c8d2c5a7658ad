// The rectangle copy the host does for the plug-in: a block of rows from one frame to another,
// clipped to both, so that no rectangle can reach outside either frame.
#include <hostkit/frame.h>

#include <algorithm>
#include <cstring>

namespace hostkit {

bool CopyFrameRect(const Frame& src, Frame& dst, const VXRect& srcRect, const VXRect& dstRect) {
  if (src.pixelFormat() != dst.pixelFormat()) return false;
  const int64_t width = std::min<int64_t>(int64_t{srcRect.right} - srcRect.left,
                                          int64_t{dstRect.right} - dstRect.left);
  const int64_t height = std::min<int64_t>(int64_t{srcRect.bottom} - srcRect.top,
                                           int64_t{dstRect.bottom} - dstRect.top);
  if (width <= 0 || height <= 0) return true;
  // Offset from a source pixel to where it lands in the destination.
  const int64_t dx = int64_t{dstRect.left} - srcRect.left;
  const int64_t dy = int64_t{dstRect.top} - srcRect.top;
  const int64_t x0 = std::max<int64_t>({srcRect.left, 0, -dx});
  const int64_t x1 = std::min<int64_t>({srcRect.left + width, src.width(), dst.width() - dx});
  const int64_t y0 = std::max<int64_t>({srcRect.top, 0, -dy});
  const int64_t y1 = std::min<int64_t>({srcRect.top + height, src.height(), dst.height() - dy});
  if (x1 <= x0 || y1 <= y0) return true;
  const auto pixelBytes = static_cast<int64_t>(src.bytesPerPixel());
  const auto runBytes = static_cast<size_t>((x1 - x0) * pixelBytes);
  // Within one frame a copy downwards would overwrite rows it has yet to read, so it runs from
  // the last row up; memmove takes care of an overlap within a row.
  const bool lastRowFirst = dy > 0;
  for (int64_t step = 0; step < y1 - y0; ++step) {
    const int64_t y = lastRowFirst ? y1 - 1 - step : y0 + step;
    const std::byte* from = src.Row(static_cast<int32_t>(y)) + x0 * pixelBytes;
    std::byte* to = dst.Row(static_cast<int32_t>(y + dy)) + (x0 + dx) * pixelBytes;
    std::memmove(to, from, runBytes);
  }
  return true;
}

}  // namespace hostkit
