// The mask soften filter: the copy path, the coefficients, the impulse and edge responses of the
// recursive Gaussian, the separation of the two directions and the handling of strides.
#include "qualifier/soften_mask.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "qualifier/add_filter_lines.h"
#include "qualifier/apply_anti_causal_filter.h"
#include "qualifier/apply_causal_filter.h"
#include "qualifier/soften_coefficients.h"

namespace {

// The figures below are given to six decimals.
constexpr float kSixDecimals = 1e-6f;

// A plane of width x height floats, row stride in floats, padded with a sentinel.
struct Plane {
  int32_t width;
  int32_t height;
  int32_t strideFloats;
  std::vector<float> cells;

  // The whole vector starts as the sentinel and only the samples are overwritten, so it survives
  // in the padding alone: width 5 with padding 3 gives rows of 8 floats whose last 3 keep it.
  Plane(int32_t w, int32_t h, float fill, int32_t padding = 0, float sentinel = -7.0f)
      : width(w),
        height(h),
        strideFloats(w + padding),
        cells(static_cast<size_t>(w + padding) * static_cast<size_t>(h), sentinel) {
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) at(x, y) = fill;
    }
  }
  float& at(int32_t x, int32_t y) {
    return cells[static_cast<size_t>(y) * static_cast<size_t>(strideFloats) +
                 static_cast<size_t>(x)];
  }
  float* data() { return cells.data(); }
  int32_t stride() const { return strideFloats * 4; }
};

// Width and height come from the source, so the destination needs at least as many columns and
// rows; each plane brings its own stride in bytes.
void Soften(Plane& source, Plane& destination, double sigma, int32_t direction) {
  SoftenMask(source.data(), source.stride(), destination.data(), destination.stride(), source.width,
             source.height, sigma, direction);
}

// Float comparison finds a NaN unequal to itself and -0 equal to +0, so an exact copy is judged by
// its raw bits.
std::vector<uint32_t> Bits(const std::vector<float>& values) {
  std::vector<uint32_t> bits(values.size());
  std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
  return bits;
}

TEST(SoftenMask, CopiesWhenThereIsNothingToBlur) {
  // As floats these are a NaN with a payload, negative zero, infinity, the smallest subnormal, 1
  // and -0.5; arithmetic or flushing on the way could alter some of them.
  const std::vector<uint32_t> patterns = {0x7FC01234u, 0x80000000u, 0x7F800000u,
                                          0x00000001u, 0x3F800000u, 0xBF000000u};
  // NaN fails every ordered comparison, so a test of sigma <= 0 alone would not send it to the
  // copy path.
  for (const double sigma : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    for (const int32_t padding : {0, 3}) {
      for (const int32_t direction : {0, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "sigma " << sigma << ", padding " << padding
                                        << ", direction " << direction);
        Plane source(5, 4, 0.0f, padding, 123.0f);
        for (int32_t y = 0; y < 4; ++y) {
          for (int32_t x = 0; x < 5; ++x) {
            // x + y runs from 0 to 7, so all six patterns occur, and each row starts one pattern
            // later than the row above, which exposes misplaced rows.
            source.at(x, y) = std::bit_cast<float>(patterns[static_cast<size_t>(x + y) % 6]);
          }
        }
        Plane destination(5, 4, 9.0f, padding, -7.0f);
        // Taken before the call, so its padding holds -7; copying whole strides would bring in the
        // source's 123 and fail.
        Plane expected = destination;
        for (int32_t y = 0; y < 4; ++y) {
          for (int32_t x = 0; x < 5; ++x) expected.at(x, y) = source.at(x, y);
        }
        const std::vector<float> sourceBefore = source.cells;
        Soften(source, destination, sigma, direction);
        EXPECT_EQ(Bits(destination.cells), Bits(expected.cells));
        EXPECT_EQ(Bits(source.cells), Bits(sourceBefore));
      }
    }
  }
}

TEST(SoftenMask, EmptyPlanesAndMissingArgumentsWriteNothing) {
  std::vector<float> source(16, 1.0f);
  std::vector<float> destination(16, 5.0f);
  // Zero selects the copy and 2 the blur, so the argument checks must hold for both. A stride of
  // 16 bytes makes each buffer a 4 x 4 plane.
  for (const double sigma : {0.0, 2.0}) {
    SoftenMask(source.data(), 16, destination.data(), 16, 0, 4, sigma, 3);
    SoftenMask(source.data(), 16, destination.data(), 16, 4, 0, sigma, 3);
    SoftenMask(source.data(), 16, destination.data(), 16, -4, 4, sigma, 3);
    SoftenMask(nullptr, 16, destination.data(), 16, 4, 4, sigma, 3);
    SoftenMask(source.data(), 0, destination.data(), 16, 4, 4, sigma, 3);
    SoftenMask(source.data(), 16, destination.data(), 0, 4, 4, sigma, 3);
  }
  SoftenMask(source.data(), 16, nullptr, 16, 4, 4, 2.0, 3);
  for (float v : destination) EXPECT_EQ(v, 5.0f);

  // Recursions over lines of no length touch nothing.
  std::vector<float> line(8, 3.0f);
  // With unit coefficients over 3s, one stray step would store 3 + 3 - 3 - 3 = 0, and one stray
  // addition 6, so any iteration shows.
  ApplyCausalFilter(line.data() + 4, 1, 1, 1, 1, line.data() + 4, 0);
  ApplyAntiCausalFilter(line.data(), 1, 1, 1, 1, line.data(), -1);
  AddFilterLines(line.data(), line.data() + 2, line.data() + 4, 0);
  for (float v : line) EXPECT_EQ(v, 3.0f);
}

TEST(SoftenCoefficients, ValuesAtSigmaOneAndNearZero) {
  // The forward recursion weighs the current and previous sample by p0 and p1, the backward one
  // the next two by m1 and m2, and both subtract the feedback d1 and d2. Here p0 + p1 + m1 + m2
  // and 1 + d1 + d2 both come to about 0.70383, so a constant input keeps its level away from the
  // ends.
  const SoftenCoefficients one = ComputeSoftenCoefficients(1.0);
  EXPECT_NEAR(one.p0, 0.3964847f, 1e-7f);
  EXPECT_NEAR(one.p1, 0.0949625f, 1e-7f);
  EXPECT_NEAR(one.d1, -0.376625f, 1e-7f);
  EXPECT_NEAR(one.d2, 0.0804596f, 1e-7f);
  EXPECT_NEAR(one.m1, 0.2442885f, 1e-7f);
  EXPECT_NEAR(one.m2, -0.031901f, 1e-7f);
  // Normalised: the whole response equals the feedback's 1 + d1 + d2.
  EXPECT_NEAR(one.p0 + one.p1 + one.m1 + one.m2, 1.0f + one.d1 + one.d2, 1e-6f);

  // With p0 = 1 and the rest 0, the forward recursion returns its input and the backward one adds
  // 0, which is why the planes below are compared for equality without a tolerance.
  const SoftenCoefficients tiny = ComputeSoftenCoefficients(0.01);
  EXPECT_EQ(tiny.p0, 1.0f);
  for (float c : {tiny.p1, tiny.d1, tiny.d2, tiny.m1, tiny.m2}) EXPECT_EQ(c, 0.0f);

  Plane source(7, 3, 0.0f);
  for (int32_t i = 0; i < 21; ++i)
    source.cells[static_cast<size_t>(i)] = 0.1f * static_cast<float>(i);
  for (const int32_t direction : {1, 2, 3}) {
    Plane destination(7, 3, 0.0f);
    Soften(source, destination, 0.01, direction);
    EXPECT_EQ(destination.cells, source.cells) << "direction " << direction;
  }
}

// The coefficients and a filtered line to the bit: each coefficient keeps its stated mix of single
// and double precision, and each recursion the order of its brackets.
TEST(SoftenCoefficients, KeepTheirMixOfPrecisionsToTheBit) {
  struct Case {
    double sigma;
    // Both m values come before both d values; the got and names arrays below must keep this
    // order, since all three are matched by index.
    std::array<uint32_t, 6> p0p1m1m2d1d2;
  };
  const std::vector<Case> cases = {
      {1.0, {0x3ECB000Au, 0x3DC27BB1u, 0x3E7A26C4u, 0xBD02AAA0u, 0xBEC0D4FDu, 0x3DA4C802u}},
      {2.0, {0x3E481BF7u, 0xBC1178AFu, 0x3E39539Cu, 0xBD630C13u, 0xBF78B84Cu, 0x3E913B1Au}},
      {14.1, {0x3CE19784u, 0xBCB505A9u, 0x3CE6DA07u, 0xBCBCABBEu, 0xBFE9B218u, 0x3F561A32u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sigma " << c.sigma);
    const SoftenCoefficients k = ComputeSoftenCoefficients(c.sigma);
    const std::array<float, 6> got = {k.p0, k.p1, k.m1, k.m2, k.d1, k.d2};
    const std::array<const char*, 6> names = {"p0", "p1", "m1", "m2", "d1", "d2"};
    for (size_t i = 0; i < got.size(); ++i) {
      // Floats near 0.396 lie about 3e-8 apart, so the 1e-7 tolerance of the previous test would
      // pass a p0 three steps off.
      EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), c.p0p1m1m2d1d2[i]) << names[i];
    }
  }

  Plane ones(101, 1, 1.0f);
  Plane out(101, 1, 0.0f);
  Soften(ones, out, 2.0, kSoftenRows);
  // Samples 3 and 97 mirror each other in a line of 101, yet differ by 3 in the last place: the
  // result is symmetric only up to rounding, so neither figure can stand in for the other.
  const std::vector<std::pair<int32_t, uint32_t>> samples = {{0, 0x3F19037Fu},  {1, 0x3F475866u},
                                                             {3, 0x3F76F94Fu},  {5, 0x3F809458u},
                                                             {50, 0x3F7FFFFFu}, {97, 0x3F76F94Cu}};
  for (const auto& [x, bits] : samples) {
    EXPECT_EQ(std::bit_cast<uint32_t>(out.at(x, 0)), bits) << "sample " << x;
  }
}

TEST(SoftenMask, ImpulseResponseAtSigmaOne) {
  Plane line(41, 1, 0.0f);
  // Twenty zeros on each side let the response die out before the ends, which the sum of 1 below
  // depends on.
  line.at(20, 0) = 1.0f;
  Plane out(41, 1, 0.0f);
  Soften(line, out, 1.0, kSoftenRows);
  // One step after the impulse the forward recursion gives p1 - d1 * p0 = 0.094963 + 0.376625 *
  // 0.396485 = 0.244289; one step before it the backward one gives m1, the same figure. The last
  // value is negative, so the output can dip below 0 beside a peak.
  const std::vector<float> expected = {0.396485f, 0.244289f, 0.060104f, 0.002981f, -0.003713f};
  for (int32_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(out.at(20 + k, 0), expected[static_cast<size_t>(k)], kSixDecimals) << "+" << k;
    EXPECT_NEAR(out.at(20 - k, 0), expected[static_cast<size_t>(k)], kSixDecimals) << "-" << k;
  }
  EXPECT_NEAR(std::accumulate(out.cells.begin(), out.cells.end(), 0.0), 1.0, 1e-6);
}

// A line of ones falls off towards both ends, where the samples outside count as 0; along a
// column the figures are the same.
TEST(SoftenMask, LineOfOnesAtSigmaTwo) {
  struct Layout {
    std::string name;
    int32_t width, height, direction;
  };
  for (const Layout& layout :
       std::vector<Layout>{{"row", 101, 1, kSoftenRows}, {"column", 1, 101, kSoftenColumns}}) {
    SCOPED_TRACE(layout.name);
    Plane source(layout.width, layout.height, 1.0f);
    Plane out(layout.width, layout.height, 0.0f);
    Soften(source, out, 2.0, layout.direction);
    const std::vector<float>& v = out.cells;
    // Only the centre weight and one side remain at an end: with p0 = 0.195419 at this sigma, (1 +
    // p0) / 2 = 0.597710.
    EXPECT_NEAR(v[0], 0.597710f, kSixDecimals);
    EXPECT_NEAR(v[100], 0.597710f, kSixDecimals);
    EXPECT_NEAR(v[1], 0.778693f, kSixDecimals);
    EXPECT_NEAR(v[99], 0.778693f, kSixDecimals);
    // The result exceeds 1 because the weights that fall outside the line here add up to a small
    // negative amount.
    EXPECT_NEAR(v[5], 1.004527f, kSixDecimals);
    EXPECT_NEAR(v[50], 1.000000f, kSixDecimals);
  }
}

// The frame pipeline's two calls, rows into a second plane and columns back; doing both in one
// call, in place for the columns, gives the very same bits.
TEST(SoftenMask, PlaneOfOnesThroughBothPasses) {
  Plane mask(20, 20, 1.0f);
  Plane second(20, 20, 0.0f);
  Soften(mask, second, 2.0, kSoftenRows);
  const std::vector<float> afterRows = second.cells;
  Soften(second, mask, 2.0, kSoftenColumns);
  EXPECT_EQ(second.cells, afterRows);

  // A corner loses samples in both directions, so it is about the line's end value squared:
  // 0.59771 * 0.59771 = 0.35726.
  for (const auto& [x, y] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {19, 0}, {0, 19}, {19, 19}}) {
    EXPECT_NEAR(mask.at(x, y), 0.357256f, kSixDecimals) << "corner " << x << "," << y;
  }
  // Both ends still influence the middle of a 20-sample line, which settles near 1.00188. An edge
  // is about 0.59771 * 1.00188 = 0.5988, and the centre 1.00188 squared, 1.00377.
  for (const auto& [x, y] :
       std::vector<std::pair<int32_t, int32_t>>{{9, 0}, {10, 0}, {0, 9}, {19, 10}, {10, 19}}) {
    EXPECT_NEAR(mask.at(x, y), 0.598836f, kSixDecimals) << "edge " << x << "," << y;
  }
  EXPECT_NEAR(mask.at(9, 9), 1.003774f, kSixDecimals);
  EXPECT_NEAR(mask.at(10, 10), 1.003774f, kSixDecimals);

  Plane ones(20, 20, 1.0f);
  Plane both(20, 20, 0.0f);
  Soften(ones, both, 2.0, kSoftenRows | kSoftenColumns);
  EXPECT_EQ(Bits(both.cells), Bits(mask.cells));
  for (float v : ones.cells) ASSERT_EQ(v, 1.0f);
}

TEST(SoftenMask, EachDirectionMixesOnlyAlongItsLines) {
  Plane source(9, 7, 0.0f);
  source.at(4, 3) = 1.0f;
  Plane rows(9, 7, 0.0f);
  Soften(source, rows, 3.0, kSoftenRows);
  Plane columns(9, 7, 0.0f);
  Soften(source, columns, 3.0, kSoftenColumns);
  for (int32_t y = 0; y < 7; ++y) {
    for (int32_t x = 0; x < 9; ++x) {
      if (y != 3) {
        EXPECT_EQ(rows.at(x, y), 0.0f) << "rows at " << x << "," << y;
      }
      if (x != 4) {
        EXPECT_EQ(columns.at(x, y), 0.0f) << "columns at " << x << "," << y;
      }
    }
  }
  // The loop above would also pass if the filter wrote zeros everywhere; these two checks prove
  // that the impulse spreads to the ends of its own row and column.
  EXPECT_GT(rows.at(0, 3), 0.0f);
  EXPECT_NE(columns.at(4, 0), 0.0f);
}

// Padded strides and bottom-up planes (negative strides) give the same rows as packed ones.
TEST(SoftenMask, HonoursPaddedAndNegativeStrides) {
  const int32_t w = 13;
  const int32_t h = 6;
  Plane packed(w, h, 0.0f);
  // The remainder moves by 2 per column and 3 per row, modulo 5, so neighbours differ both ways
  // and a sample read from the wrong place shows. At (2, 1), 17 % 5 = 2 gives 0.5.
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x)
      packed.at(x, y) = static_cast<float>((x * 7 + y * 3) % 5) * 0.25f;
  }
  Plane packedOut(w, h, 0.0f);
  Soften(packed, packedOut, 1.7, kSoftenRows | kSoftenColumns);

  Plane padded(w, h, 0.0f, 5, 42.0f);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) padded.at(x, y) = packed.at(x, y);
  }
  // Rows are 15 floats apart here against 18 in the source, so using one stride for both planes
  // would misplace them.
  Plane paddedOut(w, h, 0.0f, 2, -3.0f);
  Soften(padded, paddedOut, 1.7, kSoftenRows | kSoftenColumns);

  // The same plane stored bottom-up: row 0 last in memory.
  Plane flipped(w, h, 0.0f);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) flipped.at(x, h - 1 - y) = packed.at(x, y);
  }
  Plane flippedOut(w, h, 0.0f);
  // Both pointers name row 0, the last row in memory, and the stride of -52 bytes steps back
  // towards the start of the vector.
  SoftenMask(&flipped.at(0, h - 1), -flipped.stride(), &flippedOut.at(0, h - 1),
             -flippedOut.stride(), w, h, 1.7, kSoftenRows | kSoftenColumns);

  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      EXPECT_EQ(paddedOut.at(x, y), packedOut.at(x, y)) << "padded at " << x << "," << y;
      EXPECT_EQ(flippedOut.at(x, h - 1 - y), packedOut.at(x, y)) << "flipped at " << x << "," << y;
    }
    for (int32_t x = w; x < w + 2; ++x) EXPECT_EQ(paddedOut.at(x, y), -3.0f) << "padding";
  }
}

}  // namespace
