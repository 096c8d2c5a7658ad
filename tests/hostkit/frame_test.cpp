// Frames in the eight formats, top-down and bottom-up, and the host's rectangle copy.
#include <gtest/gtest.h>
#include <hostkit/frame.h>
#include <hostkit/pixel_format.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

using hostkit::Frame;
using hostkit::RowOrder;

// The expected names and sizes stand in the same order as kPixelFormats, because the loop pairs
// the two lists by index. A name is the code's four bytes read from the lowest up: 0x61795556
// holds 56 55 79 61, which reads "VUya".
TEST(PixelFormats, NamesAndSizes) {
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"BGra", 16}, {"VUya", 16}, {"vUYa", 4}, {"Bgra", 8},
      {"Vuya", 8},  {"bgra", 4},  {"vuya", 4}, {"VUYA", 16}};
  // Stops the test on a length mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(hostkit::kPixelFormats.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    const uint32_t code = hostkit::kPixelFormats[i];
    EXPECT_EQ(hostkit::PixelFormatName(code), cases[i].first);
    EXPECT_EQ(hostkit::PixelFormatFromName(cases[i].first), code);
    EXPECT_EQ(hostkit::BytesPerPixel(code), cases[i].second);
  }
  EXPECT_EQ(hostkit::PixelFormatName(0x61795556u), "VUya");
  // An unknown code has size 0 instead of raising an error, while an unknown name throws.
  EXPECT_EQ(hostkit::BytesPerPixel(0x12345678u), 0u);
  // Names are case-sensitive: "Bgra" and "bgra" are different formats, and "BGRA" is none of them.
  EXPECT_THROW(hostkit::PixelFormatFromName("BGRA"), std::invalid_argument);
}

// Five pixels of 8 bytes make 40 data bytes, and 8 bytes of padding bring the distance between
// rows to 48. Bottom-up negates that distance, so two rows on is -96 instead of 96.
TEST(FrameLayout, TopDownAndBottomUp) {
  for (RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
    const bool bottomUp = order == RowOrder::BottomUp;
    SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
    Frame frame(VX_PIXEL_FORMAT_BGRA_16U, 5, 3, order, 8);
    EXPECT_EQ(frame.bytesPerPixel(), 8u);
    EXPECT_EQ(frame.rowDataBytes(), 40u);
    EXPECT_EQ(frame.rowBytes(), bottomUp ? -48 : 48);
    EXPECT_EQ(frame.bottomUp(), bottomUp);
    const VXFrame* record = frame.record();
    EXPECT_EQ(record->width, 5);
    EXPECT_EQ(record->height, 3);
    EXPECT_EQ(record->rowBytes, frame.rowBytes());
    EXPECT_EQ(record->pixels, frame.Row(0));
    // Row y lies at pixels + y * rowBytes; bottom-up, row 0 is the last row in memory.
    EXPECT_EQ(frame.Row(2) - frame.Row(0), bottomUp ? -96 : 96);
    // The row at the lowest address: row 2 when bottom-up, row 0 when top-down. Its byte 40 is the
    // first one past the pixel data, so it shows whether Fill ran on into the padding.
    const std::byte* lowest = bottomUp ? frame.Row(2) : frame.Row(0);
    frame.Fill(std::byte{0x5A});
    for (int32_t y = 0; y < 3; ++y) {
      for (size_t i = 0; i < frame.rowDataBytes(); ++i) ASSERT_EQ(frame.Row(y)[i], std::byte{0x5A});
    }
    EXPECT_EQ(lowest[40], std::byte{0}) << "padding stays untouched";
  }
}

// FromRecord must lead from a record back to the Frame that holds it now. After a move, a clone or
// a wrap, a record still tied to another object would give the wrong address here.
TEST(FrameLayout, MoveCloneAndWrapKeepTheRecordRight) {
  Frame original(VX_PIXEL_FORMAT_VUYA_601_32F, 2, 2, RowOrder::BottomUp);
  original.RowAs<float>(1)[2] = 0.75f;
  Frame moved = std::move(original);
  EXPECT_EQ(Frame::FromRecord(moved.record()), &moved);
  EXPECT_EQ(moved.RowAs<float>(1)[2], 0.75f);

  const Frame copy = moved.Clone();
  EXPECT_EQ(Frame::FromRecord(copy.record()), &copy);
  EXPECT_TRUE(copy.bottomUp());
  // A clone has pixels of its own, so the row addresses differ while the contents agree.
  EXPECT_NE(copy.Row(0), moved.Row(0));
  EXPECT_EQ(copy.RowAs<float>(1)[2], 0.75f);

  // Two rows of 3 pixels at 4 bytes are 24 bytes. Row 0 starts at byte 12 and the pitch is -12, so
  // row 1 lands on byte 0, the start of the vector.
  std::vector<uint8_t> pixels(3 * 4 * 2, 7);
  Frame view = Frame::Wrap(VX_PIXEL_FORMAT_BGRA_8U, 3, 2, pixels.data() + 12, -12);
  EXPECT_EQ(view.Row(1), reinterpret_cast<std::byte*>(pixels.data()));
  EXPECT_EQ(Frame::FromRecord(view.record()), &view);
}

// Small frames come from the heap, large ones are mapped from the kernel: both start as zeros,
// and a move hands the pixels over whichever they are.
TEST(FrameLayout, NewFramesAreZeroWhateverTheirSize) {
  // At side 1024 a row takes 1024 * 16 + 4 bytes, so the frame needs about 16 MiB; side 3 needs
  // 156 bytes, and side 0 has no rows to look at.
  for (const int32_t side : {0, 3, 1024}) {
    SCOPED_TRACE(side);
    Frame frame(VX_PIXEL_FORMAT_VUYA_601_32F, side, side, RowOrder::TopDown, 4);
    for (int32_t y = 0; y < side; ++y) {
      const std::byte* row = frame.Row(y);
      for (size_t i = 0; i < frame.rowDataBytes(); ++i) ASSERT_EQ(row[i], std::byte{0}) << y;
    }
    // An empty frame has no row side - 1 to write to, so the move check is skipped.
    if (side == 0) continue;
    frame.RowAs<float>(side - 1)[0] = 0.5f;
    // The target already has a pixel and another format, so the assignment has to replace both the
    // buffer and the layout. The value is read back from the last row, which the old 1x1 frame did
    // not have.
    Frame target(VX_PIXEL_FORMAT_BGRA_8U, 1, 1);
    target = std::move(frame);
    EXPECT_EQ(target.RowAs<float>(side - 1)[0], 0.5f);
  }
}

TEST(FrameLayout, BadFramesAreRefused) {
  EXPECT_THROW(Frame(0x12345678u, 2, 2), std::invalid_argument);
  EXPECT_THROW(Frame(VX_PIXEL_FORMAT_BGRA_8U, -1, 2), std::invalid_argument);
  // 200,000,000 pixels stay below the default pixel limit, but at 16 bytes each the row needs
  // 3,200,000,000 bytes, more than a signed 32-bit rowBytes can hold. Hence invalid_argument and
  // not length_error.
  EXPECT_THROW(Frame(VX_PIXEL_FORMAT_BGRA_32F, 200'000'000, 1), std::invalid_argument);
  // Zero width and height are valid; negative ones are not.
  const Frame empty(VX_PIXEL_FORMAT_BGRA_8U, 0, 0);
  EXPECT_EQ(empty.width(), 0);
}

// A declared size far beyond memory is refused before anything is allocated, with the size and
// the limit in the message; the environment moves the limit, and a bad value there is refused.
TEST(FrameLayout, FramesAboveThePixelLimitAreRefusedBeforeAllocating) {
  // A value inherited from the shell would change the default checked next.
  unsetenv("LUMACURVE_MAX_PIXELS");
  EXPECT_EQ(hostkit::MaxFramePixels(), 16384u * 16384u);
  try {
    // 100000 * 100000 is 10,000,000,000 pixels, far over the limit of 268,435,456 that the message
    // must quote.
    Frame(VX_PIXEL_FORMAT_BGRA_32F, 100000, 100000);
    ADD_FAILURE() << "a 100000x100000 frame was made";
  } catch (const std::length_error& error) {
    EXPECT_NE(std::string(error.what()).find("100000x100000"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("268435456"), std::string::npos);
  }

  setenv("LUMACURVE_MAX_PIXELS", "100", 1);
  // The limit is inclusive: 10 * 10 is exactly 100 and passes, 101 * 1 is one too many.
  EXPECT_NO_THROW(Frame(VX_PIXEL_FORMAT_BGRA_8U, 10, 10));
  EXPECT_THROW(Frame(VX_PIXEL_FORMAT_BGRA_8U, 101, 1), std::length_error);
  // Zero, a negative number, trailing characters, exponent notation and a number too large for 64
  // bits are each refused, not clamped or cut short.
  for (const char* bad : {"0", "-5", "12x", "1e9", "99999999999999999999999"}) {
    SCOPED_TRACE(bad);
    setenv("LUMACURVE_MAX_PIXELS", bad, 1);
    EXPECT_THROW(hostkit::MaxFramePixels(), std::invalid_argument);
  }
  // Empty is unset, as for the other variables.
  setenv("LUMACURVE_MAX_PIXELS", "", 1);
  EXPECT_EQ(hostkit::MaxFramePixels(), 16384u * 16384u);
  // The environment belongs to the whole process, so the limit must not leak into later tests.
  unsetenv("LUMACURVE_MAX_PIXELS");
}

// One 8-bit pixel per (x, y) holding its position, so that a copied pixel tells where it came from.
Frame Numbered(int32_t width, int32_t height, RowOrder order) {
  Frame frame(VX_PIXEL_FORMAT_BGRA_8U, width, height, order);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = frame.RowAs<uint8_t>(y) + 4 * x;
      pixel[0] = static_cast<uint8_t>(x);
      pixel[1] = static_cast<uint8_t>(y);
      // Marks the pixel as written. Position (0, 0) is stored as two zeros, which alone could not
      // be told from the zeros of a new frame.
      pixel[2] = 1;
      pixel[3] = 1;
    }
  }
  return frame;
}

// One copy out of a 6x4 source into a destination of the given size. The right and bottom edges of
// a rectangle are exclusive, and both rectangles of a case have the same size.
struct CopyCase {
  const char* name;
  VXRect source;
  VXRect destination;
  int32_t dstWidth, dstHeight;
};

TEST(CopyFrameRect, CopiesTheOverlapClippedToBothFrames) {
  const std::vector<CopyCase> cases = {
      {"whole frame", {0, 0, 6, 4}, {0, 0, 6, 4}, 6, 4},
      {"lower rows", {0, 2, 6, 4}, {0, 2, 6, 4}, 6, 4},
      {"right columns", {3, 0, 6, 4}, {3, 0, 6, 4}, 6, 4},
      {"past the source", {4, 1, 20, 20}, {4, 1, 20, 20}, 6, 4},
      {"negative origin", {-2, -2, 2, 2}, {-2, -2, 2, 2}, 6, 4},
      {"destination smaller", {0, 0, 6, 4}, {0, 0, 6, 4}, 3, 2},
      {"destination larger", {0, 1, 8, 6}, {0, 1, 8, 6}, 8, 6},
      {"moved", {0, 0, 2, 2}, {3, 1, 5, 3}, 6, 4},
      {"empty", {2, 2, 2, 4}, {2, 2, 2, 4}, 6, 4},
      {"inverted", {4, 3, 1, 1}, {4, 3, 1, 1}, 6, 4},
  };
  for (const CopyCase& c : cases) {
    for (RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
      SCOPED_TRACE(std::string(c.name) + (order == RowOrder::BottomUp ? ", bottom-up" : ""));
      const Frame source = Numbered(6, 4, order);
      Frame destination(VX_PIXEL_FORMAT_BGRA_8U, c.dstWidth, c.dstHeight, order);
      // A copy that clips to nothing, as with the empty and inverted rectangles, still answers
      // true.
      ASSERT_TRUE(hostkit::CopyFrameRect(source, destination, c.source, c.destination));
      // The offset from source to destination. In "moved" it is (3, 1), so destination pixel (4,
      // 2) must hold source position (1, 1).
      const int32_t dx = c.destination.left - c.source.left;
      const int32_t dy = c.destination.top - c.source.top;
      for (int32_t y = 0; y < c.dstHeight; ++y) {
        for (int32_t x = 0; x < c.dstWidth; ++x) {
          const int32_t sx = x - dx;
          const int32_t sy = y - dy;
          // Recomputes pixel by pixel what clipping should leave. For "past the source", the
          // rectangle 4,1 to 20,20 shrinks to columns 4 and 5 of rows 1 to 3; for "inverted", no x
          // satisfies both edges, so nothing may be written.
          const bool inside = x >= c.destination.left && x < c.destination.right &&
                              y >= c.destination.top && y < c.destination.bottom && sx >= 0 &&
                              sx < 6 && sy >= 0 && sy < 4;
          const uint8_t* pixel = destination.RowAs<uint8_t>(y) + 4 * x;
          if (inside) {
            ASSERT_EQ(pixel[0], sx) << "x " << x << " y " << y;
            ASSERT_EQ(pixel[1], sy) << "x " << x << " y " << y;
            ASSERT_EQ(pixel[2], 1) << "x " << x << " y " << y;
          } else {
            ASSERT_EQ(pixel[2], 0) << "x " << x << " y " << y << " written outside the rectangle";
          }
        }
      }
    }
  }
}

// Copying a frame onto itself must not read pixels it has already overwritten. In "down", going
// from row 0 upwards would put row 0 into row 1 and then carry it on to rows 2 and 3. "up" needs
// the opposite order, and "right" overlaps within each row.
TEST(CopyFrameRect, RectanglesOverlappingInOneFrameCopyTheOriginalPixels) {
  struct ShiftCase {
    const char* name;
    VXRect source;
    VXRect destination;
  };
  const ShiftCase cases[] = {
      {"down", {0, 0, 6, 3}, {0, 1, 6, 4}},
      {"up", {0, 1, 6, 4}, {0, 0, 6, 3}},
      {"right", {0, 0, 5, 4}, {1, 0, 6, 4}},
      {"down and left", {1, 0, 6, 2}, {0, 2, 5, 4}},
  };
  for (const ShiftCase& c : cases) {
    // Bottom-up reverses the rows in memory, so an order of copying that suits one layout by
    // address is the wrong one for the other.
    for (RowOrder order : {RowOrder::TopDown, RowOrder::BottomUp}) {
      SCOPED_TRACE(std::string(c.name) + (order == RowOrder::BottomUp ? ", bottom-up" : ""));
      Frame frame = Numbered(6, 4, order);
      ASSERT_TRUE(hostkit::CopyFrameRect(frame, frame, c.source, c.destination));
      const int32_t dx = c.destination.left - c.source.left;
      const int32_t dy = c.destination.top - c.source.top;
      // These rectangles lie wholly inside the frame, so each destination pixel has a source and
      // no clipping enters the check.
      for (int32_t y = c.destination.top; y < c.destination.bottom; ++y) {
        for (int32_t x = c.destination.left; x < c.destination.right; ++x) {
          const uint8_t* pixel = frame.RowAs<uint8_t>(y) + 4 * x;
          ASSERT_EQ(pixel[0], x - dx) << "x " << x << " y " << y;
          ASSERT_EQ(pixel[1], y - dy) << "x " << x << " y " << y;
        }
      }
    }
  }
}

// Both formats take 4 bytes a pixel, so equal sizes are not enough. The refusal is a false result,
// and byte 2, which is 1 throughout the source, must still be 0.
TEST(CopyFrameRect, FormatsMustMatch) {
  const Frame source = Numbered(2, 2, RowOrder::TopDown);
  Frame destination(VX_PIXEL_FORMAT_VUYA_601_8U, 2, 2);
  EXPECT_FALSE(hostkit::CopyFrameRect(source, destination, {0, 0, 2, 2}, {0, 0, 2, 2}));
  EXPECT_EQ(destination.RowAs<uint8_t>(0)[2], 0);
}

}  // namespace
