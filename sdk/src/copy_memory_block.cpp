// Block copies for the conversion service.
#include <vxfx/vxfx_pixel_service.h>

#include <cstring>

// Copies a block with memcpy, so the ranges must not overlap; null or zero-length calls do
// nothing.
extern "C" void CopyMemoryBlock(void* destination, const void* source, uint64_t byteCount) {
  if (destination == nullptr || source == nullptr || byteCount == 0) return;
  std::memcpy(destination, source, static_cast<size_t>(byteCount));
}
