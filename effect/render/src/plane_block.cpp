// Whole-frame planes: small ones from the heap, large ones mapped.
#include "plane_block.h"

#include <sys/mman.h>

#include <limits>
#include <new>

namespace {

constexpr size_t kMappedFrom = size_t{1} << 21;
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
    delete[] block;
  }
}

PlaneBlock ObtainPlaneBlock(size_t count) {
  if (count > std::numeric_limits<size_t>::max() / sizeof(float)) return PlaneBlock();
  const size_t bytes = count * sizeof(float);
  if (bytes < kMappedFrom) return PlaneBlock(new (std::nothrow) float[count > 0 ? count : 1]);
  void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return PlaneBlock();
  madvise(mapping, bytes, MADV_HUGEPAGE);
  madvise(mapping, bytes, MADV_POPULATE_WRITE);
  return PlaneBlock(static_cast<float*>(mapping), PlaneBlockRelease{bytes});
}
