// Whole-frame planes: from the heap up to kHeapPlaneBytes, mapped above.
#include "plane_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Heap planes start on a cache line. The allocator's own aligned blocks are not used: it splits
// off their leading and trailing bytes, which then keep a freed block from merging back into the
// free space, so that every call would take fresh memory from the system.
constexpr uintptr_t kHeapAlignment = 64;
// Linux 5.14 and later fault a range in by one call; older kernels refuse it, and the pages are
// then faulted in as they are first written.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

}  // namespace

void PlaneBlockRelease::operator()(float* block) const {
  if (block == nullptr) return;
  if (mappedBytes > 0) {
    munmap(block, mappedBytes);
  } else {
    std::free(heapBlock);
  }
}

PlaneBlock ObtainPlaneBlock(size_t count) {
  if (count > std::numeric_limits<size_t>::max() / sizeof(float)) return PlaneBlock();
  const size_t bytes = count * sizeof(float);
  if (bytes <= kHeapPlaneBytes) {
    void* heapBlock = std::malloc(bytes + kHeapAlignment);
    if (heapBlock == nullptr) return PlaneBlock();
    const uintptr_t address =
        (reinterpret_cast<uintptr_t>(heapBlock) + kHeapAlignment - 1) & ~(kHeapAlignment - 1);
    return PlaneBlock(reinterpret_cast<float*>(address), PlaneBlockRelease{0, heapBlock});
  }
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return PlaneBlock();
  madvise(mapping, bytes, MADV_HUGEPAGE);
  madvise(mapping, bytes, MADV_POPULATE_WRITE);
  return PlaneBlock(static_cast<float*>(mapping), PlaneBlockRelease{bytes});
}
