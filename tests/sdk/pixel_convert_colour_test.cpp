// Colour conversions to and from the working format: known colours with their exact levels, the
// two matrices, rounding and clamping of integer formats, float formats left unclamped.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pixel_test_support.h"

namespace {

// Relies on the working format being the first entry of kTestFormats; reordering that table would
// change the source or target of nearly every conversion here.
const TestFormat& Working() { return kTestFormats[0]; }

// The samples stand in the stored order of the named format, as levels for integer formats and as
// plain values for float ones. Full red in "bgra" is therefore {0, 0, 255, 255}.
struct StoredColour {
  const char* format;
  Samples samples;
};

// One colour in the working format, with the samples it must become in each of the other formats.
struct KnownColour {
  const char* name;
  Samples working;  // V, U, Y, A with the 601 matrix
  std::vector<StoredColour> stored;
};

// Levels worked out in double from Y = Kr R + (1 - Kr - Kb) G + Kb B and the studio ranges.
const std::vector<KnownColour>& KnownColours() {
  // Red shows the arithmetic: Y = 0.299, V = (1 - 0.299) / 1.402 = 0.5 and U = -0.299 / 1.772 =
  // -0.1687. In 8-bit studio range that gives V = 128 + 224 * 0.5 = 240, U = 128 - 37.8 = 90 and Y
  // = 16 + 219 * 0.299 = 81. The mid grey lands on exact halves, which go up here: 127.5 becomes
  // 128 and 125.5 becomes 126.
  static const std::vector<KnownColour> colours = {
      {"black",
       {0, 0, 0, 1},
       {{"BGra", {0, 0, 0, 1}},
        {"Bgra", {0, 0, 0, 65535}},
        {"bgra", {0, 0, 0, 255}},
        {"Vuya", {32768, 32768, 4096, 65535}},
        {"vuya", {128, 128, 16, 255}},
        {"vUYa", {128, 128, 16, 255}},
        {"VUYA", {0, 0, 0, 1}}}},
      {"white",
       {0, 0, 1, 1},
       {{"BGra", {1, 1, 1, 1}},
        {"Bgra", {65535, 65535, 65535, 65535}},
        {"bgra", {255, 255, 255, 255}},
        {"Vuya", {32768, 32768, 60160, 65535}},
        {"vuya", {128, 128, 235, 255}},
        {"vUYa", {128, 128, 235, 255}},
        {"VUYA", {0, 0, 1, 1}}}},
      {"red",
       {0.5, -0.168735892, 0.299, 1},
       {{"BGra", {0, 0, 1, 1}},
        {"Bgra", {0, 0, 65535, 65535}},
        {"bgra", {0, 0, 255, 255}},
        {"Vuya", {61440, 23092, 20859, 65535}},
        {"vuya", {240, 90, 81, 255}},
        {"vUYa", {240, 102, 63, 255}},
        {"VUYA", {0.5, -0.114572106, 0.2126, 1}}}},
      {"green",
       {-0.418687589, -0.331264108, 0.587, 1},
       {{"BGra", {0, 1, 0, 1}},
        {"Bgra", {0, 65535, 0, 65535}},
        {"bgra", {0, 255, 0, 255}},
        {"Vuya", {8759, 13772, 37006, 65535}},
        {"vuya", {34, 54, 145, 255}},
        {"vUYa", {26, 42, 173, 255}},
        {"VUYA", {-0.454152908, -0.385427894, 0.7152, 1}}}},
      {"blue",
       {-0.0813124108, 0.5, 0.114, 1},
       {{"BGra", {1, 0, 0, 1}},
        {"Bgra", {65535, 0, 0, 65535}},
        {"bgra", {255, 0, 0, 255}},
        {"Vuya", {28105, 61440, 10487, 65535}},
        {"vuya", {110, 240, 41, 255}},
        {"vUYa", {118, 240, 32, 255}},
        {"VUYA", {-0.0458470917, 0.5, 0.0722, 1}}}},
      {"mid grey, quarter alpha",
       {0, 0, 0.5, 0.25},
       {{"BGra", {0.5, 0.5, 0.5, 0.25}},
        {"Bgra", {32768, 32768, 32768, 16384}},
        {"bgra", {128, 128, 128, 64}},
        {"Vuya", {32768, 32768, 32128, 16384}},
        {"vuya", {128, 128, 126, 64}},
        {"vUYa", {128, 128, 126, 64}},
        {"VUYA", {0, 0, 0.5, 0.25}}}},
      {"orange, half alpha",
       {0.270328103, -0.209367946, 0.621, 0.5},
       {{"BGra", {0.25, 0.5, 1, 0.5}},
        {"Bgra", {16384, 32768, 65535, 32768}},
        {"bgra", {64, 128, 255, 128}},
        {"Vuya", {48270, 20762, 38912, 32768}},
        {"vuya", {189, 81, 152, 128}},
        {"vUYa", {187, 87, 145, 128}},
        {"VUYA", {0.261461773, -0.182286053, 0.58825, 0.5}}}},
  };
  return colours;
}

// About eight single-precision steps at 1.0, which leaves room for the rounding of a few float
// operations.
constexpr double kFloatTolerance = 1e-6;

// One level of the finest-scaled sample of each integer type, in working-format units.
double OneLevel(Sample sample) {
  // Studio luma has the widest step of each integer type: 1/219 against 1/224 for chroma and 1/255
  // for full range. Rounding moves a stored sample by at most half a step, so a whole step leaves
  // room for errors that add up in the matrix.
  return sample == Sample::kU8 ? 1.0 / 219 : sample == Sample::kU16 ? 1.0 / 56064 : kFloatTolerance;
}

// The tolerance applies to float formats only. Integer levels must match exactly, whatever
// tolerance the caller passes.
void ExpectSamples(const TestFormat& format, const Samples& actual, const Samples& expected,
                   double tolerance) {
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("sample " + std::to_string(i) + " of " + Describe(actual));
    if (format.sample == Sample::kFloat) {
      EXPECT_NEAR(actual[i], expected[i], tolerance);
    } else {
      EXPECT_EQ(static_cast<int64_t>(actual[i]), static_cast<int64_t>(expected[i]));
    }
  }
}

// Reference colour maths in double precision, for the unclamped float cases.
Samples RgbToYuvReference(double r, double g, double b, double a, double kr, double kb) {
  // The three weights add up to 1, so a grey has zero chroma. The divisors scale chroma to
  // -0.5..0.5: pure red gives V = (1 - kr) / (2 * (1 - kr)) = 0.5.
  const double y = kr * r + (1 - kr - kb) * g + kb * b;
  return {(r - y) / (2 * (1 - kr)), (b - y) / (2 * (1 - kb)), y, a};
}

// Inverts the 601 matrix. Red and blue come straight from V and U, then green is solved from the
// luma equation, so no separate green factors are needed. The result is in stored order, blue
// first.
Samples WorkingToBgraReference(const Samples& w) {
  const double r = w[2] + 2 * (1 - 0.299) * w[0];
  const double b = w[2] + 2 * (1 - 0.114) * w[1];
  const double g = (w[2] - 0.299 * r - 0.114 * b) / (1 - 0.299 - 0.114);
  return {b, g, r, w[3]};
}

}  // namespace

// Starts from unrounded working values, so an integer level that is one off is an error of the
// conversion itself and not of its input.
TEST(PixelConvertColour, WorkingFormatToEachFormatGivesTheKnownLevels) {
  for (const KnownColour& colour : KnownColours()) {
    for (const StoredColour& stored : colour.stored) {
      SCOPED_TRACE(std::string(colour.name) + " into " + stored.format);
      const TestFormat& format = FormatNamed(stored.format);
      int32_t result = -1;
      const Samples actual = ConvertPixel(Working(), colour.working, format, &result);
      EXPECT_EQ(result, VX_SERVICE_OK);
      ExpectSamples(format, actual, stored.samples, kFloatTolerance);
    }
  }
}

TEST(PixelConvertColour, EachFormatToWorkingFormatLandsWithinOneLevelOfTheColour) {
  for (const KnownColour& colour : KnownColours()) {
    for (const StoredColour& stored : colour.stored) {
      SCOPED_TRACE(std::string(colour.name) + " from " + stored.format);
      const TestFormat& format = FormatNamed(stored.format);
      int32_t result = -1;
      const Samples actual = ConvertPixel(format, stored.samples, Working(), &result);
      EXPECT_EQ(result, VX_SERVICE_OK);
      for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("sample " + std::to_string(i) + " of " + Describe(actual));
        EXPECT_NEAR(actual[i], colour.working[i], OneLevel(format.sample));
      }
    }
  }
}

// The 709 formats are decoded through RGB: converting between the matrices directly must agree
// with stopping at RGB on the way, and a grey must keep its levels in both.
TEST(PixelConvertColour, Bt709FormatsGoThroughRgbToTheWorkingFormat) {
  const TestFormat& rgb = FormatNamed("BGra");
  const TestFormat& yuv709 = FormatNamed("VUYA");
  for (double r : {0.0, 0.3, 1.0}) {
    for (double g : {0.0, 0.6, 1.0}) {
      for (double b : {0.1, 0.9}) {
        SCOPED_TRACE("RGB " + std::to_string(r) + " " + std::to_string(g) + " " +
                     std::to_string(b));
        // The same RGB colour is encoded with both matrices in double precision, so the expected
        // 601 samples do not depend on the conversion under test.
        const Samples in709 = RgbToYuvReference(r, g, b, 0.75, 0.2126, 0.0722);
        const Samples direct = ConvertPixel(yuv709, in709, Working());
        const Samples expected = RgbToYuvReference(r, g, b, 0.75, 0.299, 0.114);
        // The detour uses float formats at both stops, so no rounding to levels hides a difference
        // between the two routes.
        const Samples viaRgb = ConvertPixel(rgb, ConvertPixel(yuv709, in709, rgb), Working());
        for (size_t i = 0; i < 4; ++i) {
          EXPECT_NEAR(direct[i], expected[i], kFloatTolerance) << "sample " << i;
          EXPECT_NEAR(direct[i], viaRgb[i], kFloatTolerance) << "sample " << i;
        }
      }
    }
  }
  // Zero chroma makes all three RGB values equal the luma, and either matrix returns that same
  // luma. Both formats therefore store 16 + 219 * 0.3 = 81.7 as level 82, with 128 for both chroma
  // samples.
  const Samples grey = ConvertPixel(Working(), {0, 0, 0.3, 1}, FormatNamed("vUYa"));
  const Samples grey601 = ConvertPixel(Working(), {0, 0, 0.3, 1}, FormatNamed("vuya"));
  EXPECT_EQ(grey, grey601);
}

// The expected samples are levels in the stored order of the named format.
struct LevelCase {
  const char* label;
  const char* format;
  Samples working;
  Samples expected;
};

// Inputs are written as fractions of a level, to sit just either side of a half: 84.49 / 219 is
// stored as 16 + 84.49 = 100.49 and gives 100, while 84.51 / 219 gives 101. Studio formats clamp
// to the range of the integer type and not to nominal white, so 16 + 230 = 246 is kept above 235.
// NaN becomes level 0, and the infinities go to the two ends.
TEST(PixelConvertColour, IntegerFormatsRoundToNearestAndClamp) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The case outside RGB fixes the order of steps: clamping comes after the whole matrix. Red is
  // 0.5 + 1.402 * 0.6 = 1.34 and blue is 0.5 - 1.772 * 0.4 = -0.21. Green worked out from these
  // unclamped values is 0.209, level 53; from clamped red and blue it would be 0.342, level 87.
  const std::vector<LevelCase> cases = {
      {"grey just below half a level", "bgra", {0, 0, 100.49 / 255, 0.4 / 255}, {100, 100, 100, 0}},
      {"grey just above half a level", "bgra", {0, 0, 100.51 / 255, 0.6 / 255}, {101, 101, 101, 1}},
      {"above white, alpha above 1", "bgra", {0, 0, 1.5, 2}, {255, 255, 255, 255}},
      {"below black, alpha below 0", "bgra", {0, 0, -0.5, -1}, {0, 0, 0, 0}},
      {"NaN luma and alpha", "bgra", {0, 0, nan, nan}, {0, 0, 0, 0}},
      {"infinite luma", "bgra", {0, 0, inf, -inf}, {255, 255, 255, 0}},
      {"16-bit rounding",
       "Bgra",
       {0, 0, 1000.49 / 65535, 1000.51 / 65535},
       {1000, 1000, 1000, 1001}},
      {"16-bit above white", "Bgra", {0, 0, 1.01, 1.01}, {65535, 65535, 65535, 65535}},
      {"outside RGB: red and blue clamp", "bgra", {0.6, -0.4, 0.5, 1}, {0, 53, 255, 255}},
      {"studio luma rounding", "vuya", {0, 0, 84.49 / 219, 1}, {128, 128, 100, 255}},
      {"studio luma rounding up", "vuya", {0, 0, 84.51 / 219, 1}, {128, 128, 101, 255}},
      {"super-white kept up to 255", "vuya", {0, 0, 230.0 / 219, 1}, {128, 128, 246, 255}},
      {"luma and chroma beyond the sample range", "vuya", {0.6, -0.6, 1.2, 1}, {255, 0, 255, 255}},
      {"sub-black luma", "vuya", {0, 0, -0.2, 0}, {128, 128, 0, 0}},
      {"NaN chroma", "vuya", {nan, nan, 0.5, 1}, {0, 0, 126, 255}},
      {"16-bit studio rounding", "Vuya", {0, 0, 25903.49 / 56064, 1}, {32768, 32768, 29999, 65535}},
      {"16-bit studio rounding up",
       "Vuya",
       {0, 0, 25904.51 / 56064, 1},
       {32768, 32768, 30001, 65535}},
      {"16-bit beyond the sample range", "Vuya", {0.6, -0.6, 1.1, 1.5}, {65535, 0, 65535, 65535}},
      {"709 beyond white", "vUYa", {0, 0, 2, 1}, {128, 128, 255, 255}},
      {"709 NaN luma", "vUYa", {0, 0, nan, 1}, {0, 0, 0, 255}},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " in " + c.format);
    const TestFormat& format = FormatNamed(c.format);
    // All the cases name integer formats, so the tolerance of 0 is never used.
    ExpectSamples(format, ConvertPixel(Working(), c.working, format), c.expected, 0);
  }
}

// Covers both directions, since a clamp could sit in either the encoding or the decoding step.
TEST(PixelConvertColour, FloatFormatsKeepValuesOutsideTheRange) {
  const Samples working = {0.7, -0.8, 1.5, 2.0};
  const Samples bgra = ConvertPixel(Working(), working, FormatNamed("BGra"));
  const Samples expected = WorkingToBgraReference(working);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    EXPECT_NEAR(bgra[i], expected[i], kFloatTolerance);
  }
  // Red is 1.5 + 1.402 * 0.7 = 2.48. This check shows that the sample is far above white without
  // leaning on the reference function.
  EXPECT_GT(bgra[2], 2.0);

  const Samples fromRgb = ConvertPixel(FormatNamed("BGra"), {1.0, 2.0, -0.5, -0.25}, Working());
  // The pixel above is stored blue first, while the reference takes red first: -0.5 is red and 1.0
  // is blue.
  const Samples expectedYuv = RgbToYuvReference(-0.5, 2.0, 1.0, -0.25, 0.299, 0.114);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    EXPECT_NEAR(fromRgb[i], expectedYuv[i], kFloatTolerance);
  }

  // Alpha takes no part in the matrices, so 3.0 must come back exactly, while the luma only has to
  // stay above 1 after the change from 709 to 601.
  const Samples wide = ConvertPixel(FormatNamed("VUYA"), {0.9, -0.9, 1.25, 3.0}, Working());
  EXPECT_GT(wide[2], 1.0);
  EXPECT_DOUBLE_EQ(wide[3], 3.0);
}

// A NaN reaches each output whose sum includes it, and alpha stays apart from the colour samples
// in both directions.
TEST(PixelConvertColour, FloatFormatsPassNaNThrough) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Luma is a term of blue, green and red alike, so one NaN spoils all three, but not the alpha.
  const Samples bgra = ConvertPixel(Working(), {0, 0, nan, 0.5}, FormatNamed("BGra"));
  EXPECT_TRUE(std::isnan(bgra[0]) && std::isnan(bgra[1]) && std::isnan(bgra[2])) << Describe(bgra);
  EXPECT_DOUBLE_EQ(bgra[3], 0.5);

  // A NaN in V makes red NaN, and red in turn feeds the 709 luma. The NaN alpha arrives by its own
  // path.
  const Samples yuv709 = ConvertPixel(Working(), {nan, 0, 0.5, nan}, FormatNamed("VUYA"));
  EXPECT_TRUE(std::isnan(yuv709[0]) && std::isnan(yuv709[2]) && std::isnan(yuv709[3]))
      << Describe(yuv709);

  // Green enters the luma, and both chroma samples subtract that luma, so all three become NaN.
  const Samples working = ConvertPixel(FormatNamed("BGra"), {0.5, nan, 0.5, 1}, Working());
  EXPECT_TRUE(std::isnan(working[0]) && std::isnan(working[1]) && std::isnan(working[2]))
      << Describe(working);
  EXPECT_DOUBLE_EQ(working[3], 1.0);
}

// Black and white of every integer format reach the working format exactly, not merely within a
// unit in the last place: the curve and the qualifier see 0 and 1 for them.
TEST(PixelConvertColour, IntegerBlackAndWhiteAreExactInTheWorkingFormat) {
  for (const KnownColour& colour : KnownColours()) {
    const std::string name = colour.name;
    // Other colours have levels that were rounded when stored, so they cannot be expected to
    // return exactly.
    if (name != "black" && name != "white") continue;
    for (const StoredColour& stored : colour.stored) {
      const TestFormat& format = FormatNamed(stored.format);
      SCOPED_TRACE(name + " from " + stored.format);
      // Compares with no tolerance. Studio white in 8 bits is (235 - 16) / 219 and in 16 bits
      // (60160 - 4096) / 56064, both exactly 1, and chroma at 128 or 32768 must give exactly 0.
      EXPECT_EQ(ConvertPixel(format, stored.samples, Working()), colour.working);
    }
  }
}
