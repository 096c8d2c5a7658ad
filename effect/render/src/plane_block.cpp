// Whole-frame planes: from the heap up to kHeapPlaneBytes, mapped above.
#include "plane_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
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

constexpr uintptr_t kPageBytes = 4096;

// Whether every page of the page-aligned range [first, end) is in memory. A block the allocator
// kept from an earlier call is; one it has just taken from the system is not.
bool AllResident(uintptr_t first, uintptr_t end) {
  constexpr size_t kPagesAtATime = 1024;
  unsigned char resident[kPagesAtATime];
  for (uintptr_t at = first; at < end; at += kPagesAtATime * kPageBytes) {
    const size_t length = std::min<uintptr_t>(end - at, kPagesAtATime * kPageBytes);
    if (mincore(reinterpret_cast<void*>(at), length, resident) != 0) return false;
    for (size_t page = 0; page < (length + kPageBytes - 1) / kPageBytes; ++page) {
      if ((resident[page] & 1) == 0) return false;
    }
  }
  return true;
}

// A heap block fresh from the system is faulted in by one request, on huge pages where offered,
// rather than a small page at a time as the planes are first written: on a render thread the
// allocator may take such a block from the system on every call (a per-thread heap that held
// only it is handed back when it is freed), and faulting it in page by page then costs more
// than the render's arithmetic once several threads do it at the same time.
void FaultInIfFresh(void* block, size_t bytes) {
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kPageBytes - 1) & ~(kPageBytes - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kPageBytes - 1);
  if (end <= first || AllResident(first, end)) return;
  madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

}  // namespace

void PlaneBlockRelease::operator()(float* block) const {
  if (block == nullptr) return;
  if (mappedBytes > 0) {
    munmap(block, mappedBytes);
  } else {
    std::free(heapBlock);
  }
}

PlaneBlock ObtainPlaneBlock(size_t count, size_t usedCount) {
  if (count > std::numeric_limits<size_t>::max() / sizeof(float)) return PlaneBlock();
  const size_t bytes = count * sizeof(float);
  const size_t usedBytes = std::min(usedCount, count) * sizeof(float);
  if (bytes <= kHeapPlaneBytes) {
    void* heapBlock = std::malloc(bytes + kHeapAlignment);
    if (heapBlock == nullptr) return PlaneBlock();
    const uintptr_t address =
        (reinterpret_cast<uintptr_t>(heapBlock) + kHeapAlignment - 1) & ~(kHeapAlignment - 1);
    FaultInIfFresh(heapBlock, address - reinterpret_cast<uintptr_t>(heapBlock) + usedBytes);
    return PlaneBlock(reinterpret_cast<float*>(address), PlaneBlockRelease{0, heapBlock});
  }
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return PlaneBlock();
  madvise(mapping, bytes, MADV_HUGEPAGE);
  madvise(mapping, usedBytes, MADV_POPULATE_WRITE);
  return PlaneBlock(static_cast<float*>(mapping), PlaneBlockRelease{bytes});
}
