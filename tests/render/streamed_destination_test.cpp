// Large 8-bit destination frames are written with non-temporal stores: the copy gives exactly the
// bytes of memmove, whatever the alignment and length, and touches nothing around them.
#include "streamed_destination.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Each length from 0 to 100 is copied to each of the 16 destination offsets. The furthest byte
// written is 15 + 100 = 115 bytes into the 128-byte middle, so a correct copy never reaches the
// trailing guard.
TEST(StreamCopy, CopiesEveryLengthAtEveryAlignmentAndNothingElse) {
  constexpr size_t kGuard = 32;
  std::vector<unsigned char> source(256);
  // Because 7 is odd, the 256 values are all different, so a copy shifted by even one byte shows
  // up.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 7 + 1);
  for (size_t length = 0; length <= 100; ++length) {
    for (size_t destinationOffset = 0; destinationOffset < 16; ++destinationOffset) {
      for (const size_t sourceOffset : {size_t{0}, size_t{3}, size_t{16}}) {
        SCOPED_TRACE(testing::Message() << "length " << length << ", destination offset "
                                        << destinationOffset << ", source offset " << sourceOffset);
        // The 64-byte alignment and the 32-byte guard make destinationOffset the true misalignment
        // of the target within a 16-byte block.
        alignas(64) unsigned char destination[kGuard + 128 + kGuard];
        std::memset(destination, 0xEE, sizeof destination);
        StreamCopy(destination + kGuard + destinationOffset, source.data() + sourceOffset, length);
        FinishStreamCopies();
        for (size_t i = 0; i < sizeof destination; ++i) {
          const size_t first = kGuard + destinationOffset;
          const unsigned char expected =
              i >= first && i < first + length ? source[sourceOffset + i - first] : 0xEE;
          ASSERT_EQ(destination[i], expected) << "at byte " << i;
        }
      }
    }
  }
}

// Source and destination are the same 76 bytes, starting at byte 1. Byte 0 is outside the copy,
// and the whole vector is compared, so it must survive as well.
TEST(StreamCopy, CopyingBytesOntoThemselvesKeepsThem) {
  std::vector<unsigned char> bytes(77);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(255 - i);
  const std::vector<unsigned char> before = bytes;
  StreamCopy(bytes.data() + 1, bytes.data() + 1, bytes.size() - 1);
  FinishStreamCopies();
  EXPECT_EQ(bytes, before);
}

// The threshold is inclusive, and pixel size counts as well as frame size: a 3840 x 2160 frame
// streams with 4-byte pixels, yet with 8-byte pixels it does not, although it is twice as large.
TEST(StreamsDestinationFrame, OnlyLargeFramesOfEightBitPixels) {
  struct Case {
    int64_t pixelBytes;
    uint64_t frameBytes;
    bool streamed;
  };
  const Case cases[] = {
      {4, kStreamedFrameBytes - 1, false},        {4, kStreamedFrameBytes, true},
      {4, uint64_t{3840} * 2160 * 4, true},       {4, uint64_t{1920} * 1080 * 4, false},
      {8, uint64_t{3840} * 2160 * 8, false},      {16, uint64_t{7680} * 4320 * 16, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StreamsDestinationFrame(c.pixelBytes, c.frameBytes), c.streamed)
        << c.pixelBytes << "-byte pixels, " << c.frameBytes << " bytes";
  }
}

}  // namespace
