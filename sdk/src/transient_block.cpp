// Transient blocks for the conversion service, 64-byte aligned, lent for one call. Small blocks
// come from the heap; large ones (frame-sized planes) are mapped from the kernel on transparent
// huge pages where the system offers them, which saves page faults and, for passes that walk a
// plane down its columns, translation misses.
#include <sys/mman.h>
#include <vxfx/vxfx_pixel_service.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint64_t kAlignment = 64;
constexpr uint64_t kMappedFrom = uint64_t{1} << 21;
// A mapped block's handle is its mapping's address with this bit set; the mapping starts with a
// header of kAlignment bytes that holds its length.
constexpr uintptr_t kMappedTag = 1;

void* MapBlock(uint64_t rounded, uint64_t* handle) {
  const uint64_t length = rounded + kAlignment;
  void* mapping = mmap(nullptr, static_cast<size_t>(length), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  madvise(mapping, static_cast<size_t>(length), MADV_HUGEPAGE);
  *static_cast<uint64_t*>(mapping) = length;
  *handle = reinterpret_cast<uintptr_t>(mapping) | kMappedTag;
  return static_cast<unsigned char*>(mapping) + kAlignment;
}

}  // namespace

extern "C" void* AllocateTransientBlock(uint64_t byteCount, uint64_t* handle,
                                        uint64_t* releaseValue) {
  if (handle != nullptr) *handle = 0;
  if (releaseValue != nullptr) *releaseValue = 0;
  if (handle == nullptr || byteCount == 0 || byteCount > UINT64_MAX / 2) return nullptr;
  const uint64_t rounded = (byteCount + kAlignment - 1) / kAlignment * kAlignment;
  void* block = nullptr;
  if (rounded >= kMappedFrom) {
    block = MapBlock(rounded, handle);
  } else {
    block = std::aligned_alloc(kAlignment, static_cast<size_t>(rounded));
    if (block != nullptr) *handle = reinterpret_cast<uintptr_t>(block);
  }
  if (block == nullptr) return nullptr;
  if (releaseValue != nullptr) *releaseValue = byteCount;
  return block;
}

extern "C" void FreeTransientBlock(uint64_t handle, uint64_t /*releaseValue*/) {
  if ((handle & kMappedTag) != 0) {
    void* mapping = reinterpret_cast<void*>(static_cast<uintptr_t>(handle & ~uint64_t{kMappedTag}));
    munmap(mapping, static_cast<size_t>(*static_cast<const uint64_t*>(mapping)));
    return;
  }
  std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}
