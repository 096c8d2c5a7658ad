// Transient blocks for the conversion service: heap blocks, 64-byte aligned, lent for one call.
#include <vxfx/vxfx_pixel_service.h>

#include <cstdlib>

namespace {
constexpr size_t kAlignment = 64;
}

extern "C" void* AllocateTransientBlock(uint64_t byteCount, uint64_t* handle,
                                        uint64_t* releaseValue) {
  if (handle != nullptr) *handle = 0;
  if (releaseValue != nullptr) *releaseValue = 0;
  if (handle == nullptr || byteCount == 0 || byteCount > UINT64_MAX - kAlignment) return nullptr;
  const uint64_t rounded = (byteCount + kAlignment - 1) / kAlignment * kAlignment;
  void* block = std::aligned_alloc(kAlignment, static_cast<size_t>(rounded));
  if (block == nullptr) return nullptr;
  *handle = reinterpret_cast<uintptr_t>(block);
  if (releaseValue != nullptr) *releaseValue = byteCount;
  return block;
}

extern "C" void FreeTransientBlock(uint64_t handle, uint64_t /*releaseValue*/) {
  std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}
