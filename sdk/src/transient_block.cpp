// Transient blocks for the conversion service, 64-byte aligned, lent for one call. Small blocks
// come from the heap; large ones (frame-sized planes) are mapped from the kernel on transparent
// huge pages where the system offers them, which saves page faults and, for passes that walk a
// plane down its columns, translation misses. The release value is the size asked for, which
// tells FreeTransientBlock which of the two a block is.
#include <sys/mman.h>
#include <vxfx/vxfx_pixel_service.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint64_t kAlignment = 64;
constexpr uint64_t kMappedFrom = uint64_t{1} << 21;

uint64_t Rounded(uint64_t byteCount) {
  return (byteCount + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace

extern "C" void* AllocateTransientBlock(uint64_t byteCount, uint64_t* handle,
                                        uint64_t* releaseValue) {
  if (handle != nullptr) *handle = 0;
  if (releaseValue != nullptr) *releaseValue = 0;
  if (handle == nullptr || byteCount == 0 || byteCount > UINT64_MAX / 2) return nullptr;
  const uint64_t rounded = Rounded(byteCount);
  void* block = nullptr;
  // Without a release value to hand back, a block can only come from the heap.
  if (rounded >= kMappedFrom && releaseValue != nullptr) {
    block = mmap(nullptr, static_cast<size_t>(rounded), PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
    madvise(block, static_cast<size_t>(rounded), MADV_HUGEPAGE);
  } else {
    block = std::aligned_alloc(kAlignment, static_cast<size_t>(rounded));
    if (block == nullptr) return nullptr;
  }
  *handle = reinterpret_cast<uintptr_t>(block);
  if (releaseValue != nullptr) *releaseValue = byteCount;
  return block;
}

extern "C" void FreeTransientBlock(uint64_t handle, uint64_t releaseValue) {
  void* block = reinterpret_cast<void*>(static_cast<uintptr_t>(handle));
  const uint64_t rounded = Rounded(releaseValue);
  if (rounded >= kMappedFrom) {
    munmap(block, static_cast<size_t>(rounded));
    return;
  }
  std::free(block);
}
