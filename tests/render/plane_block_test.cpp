// Whole-frame plane blocks come back in memory, whether the allocator kept them from an earlier
// call or has just taken them from the system, so the planes' first writes cost no page faults.
#include "plane_block.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// The pages of [block, block + count floats) that are not in memory.
size_t MissingPages(const float* block, size_t count) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block + count)) & ~(page - 1);
  std::vector<unsigned char> resident((end - first) / page);
  if (mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) {
    return resident.size();
  }
  size_t missing = 0;
  for (const unsigned char r : resident) missing += (r & 1) == 0 ? 1 : 0;
  return missing;
}

// Kernels before 5.14 cannot fault a range in by one request; the planes are then faulted in
// as they are written, and there is nothing to check.
bool KernelFaultsInRanges() {
  const size_t bytes = 1 << 16;
  void* probe = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (probe == MAP_FAILED) return false;
  const bool supported = madvise(probe, bytes, MADV_POPULATE_WRITE) == 0;
  munmap(probe, bytes);
  return supported;
}

TEST(PlaneBlock, FreshAndReusedBlocksAreInMemory) {
  if (!KernelFaultsInRanges()) GTEST_SKIP() << "the kernel cannot fault a range in";
  // Two 1080p planes (from the heap: fresh the first time, kept after) and two 4K planes
  // (mapped per call).
  for (const size_t count :
       {size_t{2} * 1920 * 1080, size_t{2} * 1920 * 1080, size_t{2} * 3840 * 2160}) {
    SCOPED_TRACE(count);
    PlaneBlock block = ObtainPlaneBlock(count);
    ASSERT_TRUE(block);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % 64, 0u);
    EXPECT_EQ(MissingPages(block.get(), count), 0u);
    block[0] = 1.0f;
    block[count - 1] = 2.0f;
  }
}

}  // namespace
