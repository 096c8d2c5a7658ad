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

// The whole pages of [block, block + count floats).
struct PageRange {
  uintptr_t first;
  uintptr_t end;
  size_t pages;
};

PageRange PagesOf(const float* block, size_t count) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block + count)) & ~(page - 1);
  return {first, end, static_cast<size_t>((end - first) / page)};
}

// The pages of [block, block + count floats) that are not in memory.
size_t MissingPages(const float* block, size_t count) {
  const auto [first, end, pages] = PagesOf(block, count);
  std::vector<unsigned char> resident(pages);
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
  // (mapped per call), each used whole or in part.
  for (const size_t count :
       {size_t{2} * 1920 * 1080, size_t{2} * 1920 * 1080, size_t{2} * 3840 * 2160}) {
    for (const size_t used : {count, count / 2 + 4096}) {
      SCOPED_TRACE(testing::Message() << count << " floats, " << used << " used");
      PlaneBlock block = ObtainPlaneBlock(count, used);
      ASSERT_TRUE(block);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block.get()) % 64, 0u);
      EXPECT_EQ(MissingPages(block.get(), used), 0u);
      block[0] = 1.0f;
      block[count - 1] = 2.0f;
    }
  }
}

// A block larger than its use, as the allocator is to keep it, costs only the used part's
// faults: a fresh mapping leaves the rest out of memory (beyond the huge page the used part
// ends in).
TEST(PlaneBlock, UnusedPartOfAFreshBlockStaysOutOfMemory) {
  if (!KernelFaultsInRanges()) GTEST_SKIP() << "the kernel cannot fault a range in";
  const size_t count = size_t{2} * 3840 * 2160;
  const size_t used = count / 4;
  constexpr size_t kHugePageFloats = (size_t{2} << 20) / sizeof(float);
  PlaneBlock block = ObtainPlaneBlock(count, used);
  ASSERT_TRUE(block);
  const float* unused = block.get() + used + kHugePageFloats;
  const size_t unusedCount = count - used - kHugePageFloats;
  EXPECT_EQ(MissingPages(unused, unusedCount), PagesOf(unused, unusedCount).pages);
}

}  // namespace
