// Round trips through the working format, and conversions between two host formats agreeing with
// a stop at the working format on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pixel_test_support.h"

namespace {

const TestFormat& Working() { return kTestFormats[0]; }

// Converts a row of integer pixels into the working format and back; returns the first pixel
// whose bytes changed, or -1.
int64_t FirstChangedPixel(const TestFormat& format, const std::vector<unsigned char>& row,
                          int32_t pixels) {
  std::vector<float> working(4 * static_cast<size_t>(pixels));
  std::vector<unsigned char> back(row.size());
  if (PixelConvert(row.data(), 0, format.serviceCode, working.data(), 0, VX_SERVICE_FORMAT_WORKING,
                   pixels, 1, 4) != VX_SERVICE_OK ||
      PixelConvert(working.data(), 0, VX_SERVICE_FORMAT_WORKING, back.data(), 0, format.serviceCode,
                   pixels, 1, 4) != VX_SERVICE_OK) {
    return 0;
  }
  const size_t bytes = BytesPerPixel(format);
  for (int64_t i = 0; i < pixels; ++i) {
    if (std::memcmp(row.data() + i * bytes, back.data() + i * bytes, bytes) != 0) return i;
  }
  return -1;
}

// One level of each integer format in working-format units (the coarsest of its samples).
double OneLevel(const TestFormat& format) {
  const bool rgb = format.name[1] == 'G' || format.name[1] == 'g';
  if (format.sample == Sample::kU8) return rgb ? 1.0 / 255 : 1.0 / 219;
  return rgb ? 1.0 / 65535 : 1.0 / 56064;
}

}  // namespace

// Every 8-bit colour (all 2^24 combinations of the three colour samples, alpha varying along)
// comes back bit for bit, out-of-gamut studio-range values included.
TEST(PixelConvertRoundTrip, EveryEightBitPixelComesBackExactly) {
  constexpr int32_t kPixels = 65536;
  for (const char* name : {"bgra", "vuya", "vUYa"}) {
    SCOPED_TRACE(name);
    const TestFormat& format = FormatNamed(name);
    std::vector<unsigned char> row(4 * kPixels);
    for (int third = 0; third < 256; ++third) {
      for (int i = 0; i < kPixels; ++i) {
        row[4 * i + 0] = static_cast<unsigned char>(i & 255);
        row[4 * i + 1] = static_cast<unsigned char>(i >> 8);
        row[4 * i + 2] = static_cast<unsigned char>(third);
        row[4 * i + 3] = static_cast<unsigned char>((i * 7 + third) & 255);
      }
      const int64_t changed = FirstChangedPixel(format, row, kPixels);
      ASSERT_EQ(changed, -1) << "third sample " << third << ", samples " << int(row[4 * changed])
                             << " " << int(row[4 * changed + 1]);
    }
  }
}

TEST(PixelConvertRoundTrip, SixteenBitGridComesBackExactly) {
  std::vector<uint16_t> levels;
  for (int k = 0; k < 64; ++k) levels.push_back(static_cast<uint16_t>((k * 1037 + k * k) % 65536));
  levels.push_back(65535);
  const int32_t pixels = static_cast<int32_t>(levels.size() * levels.size());
  for (const char* name : {"Bgra", "Vuya"}) {
    SCOPED_TRACE(name);
    const TestFormat& format = FormatNamed(name);
    std::vector<unsigned char> row(8 * static_cast<size_t>(pixels));
    for (uint16_t third : levels) {
      size_t i = 0;
      for (uint16_t first : levels) {
        for (uint16_t second : levels) {
          const uint16_t samples[4] = {first, second, third,
                                       static_cast<uint16_t>(first ^ second ^ third)};
          std::memcpy(row.data() + 8 * i++, samples, 8);
        }
      }
      ASSERT_EQ(FirstChangedPixel(format, row, pixels), -1) << "third sample " << third;
    }
  }
}

// The extremes of the formats the grids above miss: 16-bit studio levels at and one beyond the
// edges of their range, and the float formats at 0, at their maximum and just outside their
// nominal range, every combination of them, through the working format and back.
TEST(PixelConvertRoundTrip, ExtremeLevelsComeBack) {
  struct Case {
    const char* format;
    std::vector<double> colour[3];  // candidate values of the three colour samples, memory order
    double tolerance;  // 0: to the bit; floats: a few units in the last place of two matrices
  };
  const std::vector<double> studioLuma = {0, 4095, 4096, 60160, 60161, 65535};
  const std::vector<double> studioChroma = {0, 4095, 4096, 32768, 61440, 61441, 65535};
  // RGB and luma run 0..1, chroma -0.5..0.5.
  const std::vector<double> unit = {0, 1, -0.001, 1.001};
  const std::vector<double> chroma = {0, -0.5, 0.5, -0.501, 0.501};
  const Case cases[] = {
      {"Vuya", {studioChroma, studioChroma, studioLuma}, 0},
      {"BGra", {unit, unit, unit}, 1e-6},
      {"VUYA", {chroma, chroma, unit}, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const TestFormat& format = FormatNamed(c.format);
    const bool isFloat = format.sample == Sample::kFloat;
    const double alphas[2] = {0, isFloat ? 1.0 : 65535.0};
    for (const double a : alphas) {
      for (const double s0 : c.colour[0]) {
        for (const double s1 : c.colour[1]) {
          for (const double s2 : c.colour[2]) {
            const Samples in = {s0, s1, s2, a};
            const Samples back =
                ConvertPixel(Working(), ConvertPixel(format, in, Working()), format);
            for (size_t i = 0; i < 4; ++i) {
              if (c.tolerance == 0) {
                ASSERT_EQ(back[i], in[i]) << "sample " << i << " of " << Describe(in);
              } else {
                ASSERT_NEAR(back[i], in[i], c.tolerance)
                    << "sample " << i << " of " << Describe(in);
              }
            }
          }
        }
      }
    }
  }
}

// A working-format colour inside the RGB cube lands within one level of itself after a trip
// through any integer format.
TEST(PixelConvertRoundTrip, WorkingColoursComeBackWithinOneLevel) {
  const TestFormat& rgbFloat = FormatNamed("BGra");
  for (const char* name : {"bgra", "Bgra", "vuya", "Vuya", "vUYa"}) {
    SCOPED_TRACE(name);
    const TestFormat& format = FormatNamed(name);
    double worst = 0;
    for (int r = 0; r <= 20; ++r) {
      for (int g = 0; g <= 20; ++g) {
        for (int b = 0; b <= 20; ++b) {
          const Samples working =
              ConvertPixel(rgbFloat, {b / 20.0, g / 20.0, r / 20.0, (r + g) / 40.0}, Working());
          const Samples back =
              ConvertPixel(format, ConvertPixel(Working(), working, format), Working());
          for (size_t i = 0; i < 4; ++i) worst = std::max(worst, std::fabs(back[i] - working[i]));
        }
      }
    }
    EXPECT_LE(worst, OneLevel(format));
  }
}

// Formats of one colour model convert by rescaling alone: 8-bit RGB to 16-bit is x 257 and
// 8-bit studio levels to 16-bit are x 256, exactly, and back again.
TEST(PixelConvertRoundTrip, SameModelFormatsRescaleExactly) {
  const std::pair<const char*, const char*> pairs[] = {{"bgra", "Bgra"}, {"vuya", "Vuya"}};
  const double factors[] = {257, 256};
  for (size_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(std::string(pairs[p].first) + " -> " + pairs[p].second);
    const TestFormat& narrow = FormatNamed(pairs[p].first);
    const TestFormat& wide = FormatNamed(pairs[p].second);
    for (int level = 0; level < 256; ++level) {
      const Samples in = {double(level), double(level), double(level), double(255 - level)};
      const Samples out = ConvertPixel(narrow, in, wide);
      // Alpha is full range in both: x 257 whatever the colour samples do.
      const Samples expected = {level * factors[p], level * factors[p], level * factors[p],
                                (255 - level) * 257.0};
      ASSERT_EQ(out, expected) << "level " << level;
      ASSERT_EQ(ConvertPixel(wide, out, narrow), in) << "level " << level;
    }
  }
}

// Every pair of formats, direct, agrees with converting to the working format first: integers
// within one level, floats within 1e-5.
TEST(PixelConvertRoundTrip, EveryPairAgreesWithAStopAtTheWorkingFormat) {
  const Samples colours[] = {
      {0.1, -0.2, 0.45, 1}, {-0.05, 0.3, 0.7, 0.5}, {0, 0, 0.25, 0}, {0.3, 0.1, 0.6, 0.8}};
  for (const TestFormat& from : kTestFormats) {
    for (const TestFormat& to : kTestFormats) {
      SCOPED_TRACE(std::string(from.name) + " -> " + to.name);
      for (const Samples& colour : colours) {
        const Samples source = ConvertPixel(Working(), colour, from);
        int32_t result = -1;
        const Samples direct = ConvertPixel(from, source, to, &result);
        ASSERT_EQ(result, VX_SERVICE_OK);
        const Samples viaWorking =
            ConvertPixel(Working(), ConvertPixel(from, source, Working()), to);
        const double tolerance = to.sample == Sample::kFloat ? 1e-5 : 1.0;
        for (size_t i = 0; i < 4; ++i) {
          EXPECT_NEAR(direct[i], viaWorking[i], tolerance)
              << "sample " << i << " of " << Describe(direct);
        }
      }
    }
  }
}
