// Transient blocks: heap-sized and frame-sized ones are lent aligned and whole, every byte of
// them writable, and handed back; a request that cannot be met lends nothing.
#include <gtest/gtest.h>
#include <vxfx/vxfx_pixel_service.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(TransientBlock, SmallAndFrameSizedBlocksAreLentWholeAndReturned) {
  for (const uint64_t bytes :
       {uint64_t{1}, uint64_t{4096}, uint64_t{3} << 20, uint64_t{33177600}}) {
    SCOPED_TRACE(bytes);
    uint64_t handle = 0;
    uint64_t releaseValue = 0;
    auto* block =
        static_cast<unsigned char*>(AllocateTransientBlock(bytes, &handle, &releaseValue));
    ASSERT_NE(block, nullptr);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
    std::memset(block, 0xA5, bytes);
    EXPECT_EQ(block[bytes - 1], 0xA5);
    FreeTransientBlock(handle, releaseValue);
  }
}

TEST(TransientBlock, ImpossibleRequestsLendNothing) {
  for (const uint64_t bytes : {uint64_t{0}, UINT64_MAX, UINT64_MAX - 63, uint64_t{1} << 62}) {
    SCOPED_TRACE(bytes);
    uint64_t handle = 7;
    uint64_t releaseValue = 7;
    EXPECT_EQ(AllocateTransientBlock(bytes, &handle, &releaseValue), nullptr);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(releaseValue, 0u);
  }
  EXPECT_EQ(AllocateTransientBlock(64, nullptr, nullptr), nullptr);
}

}  // namespace
