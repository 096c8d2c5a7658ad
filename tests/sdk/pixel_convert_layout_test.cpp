// Row layouts of PixelConvert: packed, padded and negative strides, runs converted onto themselves,
// plain copies, rejected arguments, and offsets beyond 32 bits.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "pixel_test_support.h"

namespace {

// Fills buffers before a conversion, so a byte that still holds it counts as not written.
constexpr unsigned char kSentinel = 0xA5;

// A frame of width x height pixels inside a buffer filled with kSentinel. A stride of 0 means
// packed rows; a negative stride puts row 0 at the end of the buffer.
struct Frame {
  // Held by reference, so the format description must outlive the frame.
  const TestFormat& format;
  int32_t width;
  int32_t height;
  int32_t stride;  // as handed to PixelConvert
  std::vector<unsigned char> bytes;

  // The buffer is sized in the body because Step() needs the format, width and stride to be set
  // first. The 32 extra bytes leave 16 guard bytes before the lowest row and 16 after the highest.
  Frame(const TestFormat& f, int32_t w, int32_t h, int32_t s)
      : format(f), width(w), height(h), stride(s) {
    bytes.assign(static_cast<size_t>(std::abs(Step())) * static_cast<size_t>(h) + 32, kSentinel);
  }
  // Signed distance in bytes from one row to the next, with the packed size worked out when the
  // stride is 0. The sizes and addresses in this struct use it, never the raw stride.
  int64_t Step() const {
    return stride != 0 ? stride
                       : static_cast<int64_t>(width) * static_cast<int64_t>(BytesPerPixel(format));
  }
  // Address of row 0, which is what PixelConvert expects whatever the sign of the stride. Four
  // rows with a step of -20 put row 0 at byte 16 + 20 * 3 = 76 and row 3 at byte 16, so no row
  // leaves the buffer.
  unsigned char* Origin() {
    return Step() > 0 ? bytes.data() + 16 : bytes.data() + 16 + (-Step()) * (height - 1);
  }
  unsigned char* PixelAt(int32_t x, int32_t y) {
    return Origin() + y * Step() +
           static_cast<int64_t>(x) * static_cast<int64_t>(BytesPerPixel(format));
  }
};

// Gives each sample its own slope in x and y, so swapped samples, columns or rows show up. Integer
// values are whole numbers below the type's limit. The alpha term must not fall below zero, as
// fmod would keep the sign: 9x + 3y may reach 255 at most, and the frames here stay well under
// that.
Samples PatternSamples(const TestFormat& format, int32_t x, int32_t y) {
  if (format.sample == Sample::kFloat) {
    return {0.1 * x - 0.2, 0.05 * y - 0.1, 0.2 + 0.1 * x + 0.05 * y, 0.5 + 0.1 * y};
  }
  const double top = format.sample == Sample::kU8 ? 256 : 65536;
  return {std::fmod(37.0 * x + 11.0 * y + 20, top), std::fmod(53.0 * x + 7.0 * y + 90, top),
          std::fmod(17.0 * x + 29.0 * y + 40, top), std::fmod(255.0 - 9 * x - 3 * y, top)};
}

void FillPattern(Frame& frame) {
  for (int32_t y = 0; y < frame.height; ++y) {
    for (int32_t x = 0; x < frame.width; ++x) {
      StorePixel(frame.format, PatternSamples(frame.format, x, y), frame.PixelAt(x, y));
    }
  }
}

// Counts bytes of the buffer that lie outside the frame's pixels and no longer hold kSentinel.
int CountTouchedPadding(Frame& frame) {
  // Marks the pixel bytes row by row through PixelAt, so the guards and the padding between rows
  // are checked alike, for either direction of stride.
  std::vector<bool> inside(frame.bytes.size(), false);
  for (int32_t y = 0; y < frame.height; ++y) {
    const unsigned char* row = frame.PixelAt(0, y);
    const size_t begin = static_cast<size_t>(row - frame.bytes.data());
    for (size_t i = 0; i < frame.width * BytesPerPixel(frame.format); ++i) inside[begin + i] = true;
  }
  int touched = 0;
  for (size_t i = 0; i < frame.bytes.size(); ++i) {
    if (!inside[i] && frame.bytes[i] != kSentinel) ++touched;
  }
  return touched;
}

// One pair of formats with the row layout of each side chosen separately.
struct StrideCase {
  const char* from;
  const char* to;
  int32_t sourceExtra;  // 0 packed, else stride = sign * (row bytes + |extra|)
  int32_t destinationExtra;
  bool sourceBottomUp;
  bool destinationBottomUp;
};

// Only packed top-down rows can use the shorthand 0. Packed bottom-up rows need an explicit
// negative stride: five pixels of 16 bytes give -80. With 12 extra bytes, a top-down row of five
// 4-byte pixels gets 5 * 4 + 12 = 32.
int32_t StrideFor(const TestFormat& format, int32_t width, int32_t extra, bool bottomUp) {
  if (extra == 0 && !bottomUp) return 0;
  const int32_t bytes = width * static_cast<int32_t>(BytesPerPixel(format)) + extra;
  return bottomUp ? -bytes : bytes;
}

}  // namespace

// The expected bytes come from converting each source pixel on its own, so a mismatch points to
// row placement or to a run being treated differently from a single pixel. Pairs with the same
// format on both sides take part as well.
TEST(PixelConvertLayout, StridesPlaceEveryRowAndLeavePaddingAlone) {
  const std::vector<StrideCase> cases = {
      {"bgra", "VUya", 0, 0, false, false}, {"bgra", "VUya", 12, 20, false, false},
      {"VUya", "Vuya", 0, 8, true, false},  {"VUya", "vUYa", 4, 0, false, true},
      {"Bgra", "VUYA", 8, 16, true, true},  {"vuya", "BGra", 0, 0, true, true},
      {"bgra", "bgra", 12, 4, false, true}, {"VUya", "VUya", 16, 0, true, false},
  };
  constexpr int32_t kWidth = 5;
  constexpr int32_t kHeight = 4;
  for (const StrideCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to + " extra " + std::to_string(c.sourceExtra) +
                 "/" + std::to_string(c.destinationExtra) + (c.sourceBottomUp ? " src-up" : "") +
                 (c.destinationBottomUp ? " dst-up" : ""));
    const TestFormat& from = FormatNamed(c.from);
    const TestFormat& to = FormatNamed(c.to);
    Frame source(from, kWidth, kHeight, StrideFor(from, kWidth, c.sourceExtra, c.sourceBottomUp));
    Frame destination(to, kWidth, kHeight,
                      StrideFor(to, kWidth, c.destinationExtra, c.destinationBottomUp));
    FillPattern(source);
    ASSERT_EQ(PixelConvert(source.Origin(), source.stride, from.serviceCode, destination.Origin(),
                           destination.stride, to.serviceCode, kWidth, kHeight, 4),
              VX_SERVICE_OK);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        std::vector<unsigned char> expected(BytesPerPixel(to));
        StorePixel(to, ConvertPixel(from, LoadPixel(from, source.PixelAt(x, y)), to),
                   expected.data());
        EXPECT_EQ(std::memcmp(destination.PixelAt(x, y), expected.data(), expected.size()), 0)
            << "pixel " << x << "," << y;
      }
    }
    // Only the destination is counted, since that is the buffer the conversion writes to.
    EXPECT_EQ(CountTouchedPadding(destination), 0);
  }
}

// Works only for formats with equal pixel sizes, where each pixel's result takes exactly the place
// of its source.
TEST(PixelConvertLayout, ConvertsARunOntoItselfWhenPixelSizesMatch) {
  const std::pair<const char*, const char*> pairs[] = {
      {"bgra", "vuya"}, {"vuya", "vUYa"}, {"vUYa", "bgra"}, {"Bgra", "Vuya"},
      {"Vuya", "Bgra"}, {"BGra", "VUya"}, {"VUya", "VUYA"}, {"VUYA", "BGra"}};
  constexpr int32_t kWidth = 7;
  constexpr int32_t kHeight = 3;
  for (const auto& [fromName, toName] : pairs) {
    SCOPED_TRACE(std::string(fromName) + " -> " + toName + " in place");
    const TestFormat& from = FormatNamed(fromName);
    const TestFormat& to = FormatNamed(toName);
    Frame inPlace(from, kWidth, kHeight, 0);
    FillPattern(inPlace);
    Frame separate(to, kWidth, kHeight, 0);
    // The separate conversion has to run first, because the in-place one overwrites the source
    // pattern.
    ASSERT_EQ(PixelConvert(inPlace.Origin(), 0, from.serviceCode, separate.Origin(), 0,
                           to.serviceCode, kWidth, kHeight, 4),
              VX_SERVICE_OK);
    ASSERT_EQ(PixelConvert(inPlace.Origin(), 0, from.serviceCode, inPlace.Origin(), 0,
                           to.serviceCode, kWidth, kHeight, 4),
              VX_SERVICE_OK);
    // Both buffers have the same size and the same guard bytes, so comparing them whole also
    // catches writes outside the pixels.
    EXPECT_EQ(inPlace.bytes, separate.bytes);
  }
}

// The values are ones that arithmetic could alter: a NaN with a payload, negative zero, a
// subnormal and an infinity. They are compared as bytes, since NaN never equals itself and -0
// equals 0.
TEST(PixelConvertLayout, IdenticalFormatsCopyTheBitsUnchanged) {
  // Copying the bits in with memcpy sets the exact NaN pattern without any float arithmetic.
  const float nanWithPayload = [] {
    const uint32_t bits = 0x7FC01234u;
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }();
  const float source[8] = {
      nanWithPayload, -0.0f,  1e30f, -7.5f, std::numeric_limits<float>::infinity(),
      2.0f,           1e-40f, 0.5f};
  for (const char* name : {"VUya", "BGra", "VUYA"}) {
    SCOPED_TRACE(name);
    float destination[8] = {};
    const uint32_t code = FormatNamed(name).serviceCode;
    ASSERT_EQ(PixelConvert(source, 0, code, destination, 0, code, 2, 1, 4), VX_SERVICE_OK);
    EXPECT_EQ(std::memcmp(source, destination, sizeof source), 0);
  }
}

// Each case changes one argument of an otherwise valid call, so the rejection can be traced to
// that argument.
TEST(PixelConvertLayout, RejectsBadArgumentsAndWritesNothing) {
  const uint32_t working = VX_SERVICE_FORMAT_WORKING;
  const uint32_t bgra = VX_SERVICE_FORMAT_BGRA_8U;
  unsigned char source[64] = {};
  struct Case {
    const char* label;
    const void* source;
    uint32_t from;
    uint32_t to;
    int32_t pixels;
    int32_t rows;
    int32_t channels;
    // A flag and not a pointer, because the destination is created anew for each case inside the
    // loop.
    bool nullDestination;
  };
  const Case cases[] = {
      {"three channels", source, bgra, working, 2, 1, 3, false},
      {"no channels", source, bgra, working, 2, 1, 0, false},
      {"five channels", source, bgra, working, 2, 1, 5, false},
      {"unknown source format", source, 9999u, working, 2, 1, 4, false},
      {"unknown destination format", source, working, VX_SERVICE_FORMAT_UNKNOWN, 2, 1, 4, false},
      {"host code instead of service code", source, VX_PIXEL_FORMAT_BGRA_8U, working, 2, 1, 4,
       false},
      {"null source", nullptr, bgra, working, 2, 1, 4, false},
      {"null destination", source, bgra, working, 2, 1, 4, true},
      {"negative pixel count", source, bgra, working, -2, 1, 4, false},
      {"negative row count", source, bgra, working, 2, -1, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<unsigned char> destination(64, kSentinel);
    const int32_t result =
        PixelConvert(c.source, 0, c.from, c.nullDestination ? nullptr : destination.data(), 0, c.to,
                     c.pixels, c.rows, c.channels);
    EXPECT_NE(result, VX_SERVICE_OK);
    EXPECT_EQ(destination, std::vector<unsigned char>(64, kSentinel));
  }
  std::vector<unsigned char> destination(64, kSentinel);
  // Zero pixels or zero rows is a valid request with nothing to do: it succeeds and leaves the
  // destination as it was, unlike the negative counts above.
  EXPECT_EQ(PixelConvert(source, 0, bgra, destination.data(), 0, working, 0, 3, 4), VX_SERVICE_OK);
  EXPECT_EQ(PixelConvert(source, 0, bgra, destination.data(), 0, working, 3, 0, 4), VX_SERVICE_OK);
  EXPECT_EQ(destination, std::vector<unsigned char>(64, kSentinel));
}

// Three rows almost 2 GiB apart: row 2 lies beyond 4 GiB, which 32-bit offsets cannot reach.
TEST(PixelConvertLayout, RowOffsetsBeyondThirtyTwoBits) {
  // The stride is 2147483632, so row 2 starts at 4294967264, far past the largest int32_t.
  // Multiplying row by stride in that type would overflow.
  constexpr int32_t kStride = std::numeric_limits<int32_t>::max() - 15;
  constexpr size_t kSpan = 2 * static_cast<size_t>(kStride) + 64;
  // The mapping reserves address space only. Memory is used for the few pages that are touched, so
  // the test needs no 4 GiB of RAM.
  void* area = mmap(nullptr, kSpan, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (area == MAP_FAILED) GTEST_SKIP() << "no address space for a sparse 4 GiB area";
  const unsigned char source[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  auto* base = static_cast<unsigned char*>(area);
  EXPECT_EQ(PixelConvert(source, 0, VX_SERVICE_FORMAT_BGRA_8U, base, kStride,
                         VX_SERVICE_FORMAT_BGRA_8U, 1, 3, 4),
            VX_SERVICE_OK);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    // The row is widened to size_t before the multiplication, so the test's own offset does not
    // overflow.
    EXPECT_EQ(std::memcmp(base + static_cast<size_t>(row) * kStride, source + 4 * row, 4), 0);
  }
  munmap(area, kSpan);
}
