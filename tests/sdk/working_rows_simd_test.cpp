// The SIMD row kernels between the working format and the other seven formats give the reference
// rows' bytes exactly, on every target this processor runs and through PixelConvert's own choice.
#include <gtest/gtest.h>
#include <simd/simd_target.h>
#include <vxfx/vxfx_pixel_service.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "reference_rows.h"
#include "sample_codec.h"
#include "service_format.h"
#include "working_rows.h"

namespace {

using vxfx_service::kServiceFormats;
using vxfx_service::kWorkingPlace;
using vxfx_service::RowRoutine;
using vxfx_service::SampleType;

constexpr unsigned char kUntouched = 0xA5;

// A way to run a row conversion: one target's kernel called directly, or PixelConvert.
struct Path {
  const char* name;
  SimdTarget target;
  bool dispatched;
};

constexpr Path kPaths[] = {{"baseline", SimdTarget::kBaseline, false},
                           {"sse4", SimdTarget::kSse4, false},
                           {"avx2", SimdTarget::kAvx2, false},
                           {"avx512", SimdTarget::kAvx512, false},
                           {"dispatched", SimdTarget::kBaseline, true}};

bool Runs(SimdTarget target) { return SimdTargetRuns(target, DetectSimdTarget()); }

size_t PixelBytes(size_t place) {
  return static_cast<size_t>(vxfx_service::BytesPerPixel(kServiceFormats[place].sampleType));
}

// Converts `pixels` pixels along `path` into a buffer one pixel longer than the row, so that a
// write past its end shows.
std::vector<unsigned char> Convert(const Path& path, size_t from, size_t to,
                                   const std::vector<unsigned char>& source, int64_t pixels) {
  std::vector<unsigned char> destination((static_cast<size_t>(pixels) + 1) * PixelBytes(to),
                                         kUntouched);
  if (path.dispatched) {
    const int32_t result =
        PixelConvert(source.data(), 0, kServiceFormats[from].serviceCode, destination.data(), 0,
                     kServiceFormats[to].serviceCode, static_cast<int32_t>(pixels), 1, 4);
    EXPECT_EQ(result, VX_SERVICE_OK);
  } else {
    const RowRoutine routine = vxfx_service::WorkingRowRoutine(path.target, from, to);
    EXPECT_NE(routine, nullptr);
    if (routine != nullptr) routine(source.data(), destination.data(), pixels);
  }
  return destination;
}

std::vector<unsigned char> ConvertByReference(size_t from, size_t to,
                                              const std::vector<unsigned char>& source,
                                              int64_t pixels) {
  std::vector<unsigned char> destination((static_cast<size_t>(pixels) + 1) * PixelBytes(to),
                                         kUntouched);
  vxfx_service::ReferenceRowRoutine(from, to)(source.data(), destination.data(), pixels);
  return destination;
}

// Empty when both agree, else the first pixel that differs with its source bytes.
std::string FirstDifference(size_t from, size_t to, const std::vector<unsigned char>& source,
                            const std::vector<unsigned char>& expected,
                            const std::vector<unsigned char>& actual) {
  const size_t bytes = PixelBytes(to);
  for (size_t i = 0; i * bytes < expected.size(); ++i) {
    if (std::memcmp(expected.data() + i * bytes, actual.data() + i * bytes, bytes) == 0) continue;
    std::string text = "pixel " + std::to_string(i) + ", source bytes";
    for (size_t b = i * PixelBytes(from); b < (i + 1) * PixelBytes(from) && b < source.size();
         ++b) {
      text += " " + std::to_string(source[b]);
    }
    return text;
  }
  return {};
}

std::string Label(const Path& path, size_t from, size_t to, int64_t pixels) {
  return std::string(path.name) + ": service format " +
         std::to_string(kServiceFormats[from].serviceCode) + " to " +
         std::to_string(kServiceFormats[to].serviceCode) + ", " + std::to_string(pixels) +
         " pixels";
}

// Holds every path against the reference for one source row, over a few row lengths that are and
// are not multiples of the lane counts.
void ExpectAllPathsMatch(size_t from, size_t to, const std::vector<unsigned char>& source) {
  const auto rowPixels = static_cast<int64_t>(source.size() / PixelBytes(from));
  for (const Path& path : kPaths) {
    if (!Runs(path.target)) continue;
    for (const int64_t pixels : {rowPixels, rowPixels - 1, int64_t{1}, int64_t{3}, int64_t{7},
                                 int64_t{9}, int64_t{15}, int64_t{17}}) {
      if (pixels < 1 || pixels > rowPixels) continue;
      const std::vector<unsigned char> expected = ConvertByReference(from, to, source, pixels);
      const std::vector<unsigned char> actual = Convert(path, from, to, source, pixels);
      const std::string difference = FirstDifference(from, to, source, expected, actual);
      ASSERT_TRUE(difference.empty()) << Label(path, from, to, pixels) << ": " << difference;
    }
  }
}

template <typename T>
void Put(std::vector<unsigned char>& row, size_t sample, T value) {
  std::memcpy(row.data() + sample * sizeof(T), &value, sizeof(T));
}

// Float samples that probe the arithmetic: specials, subnormals, huge values, levels of every
// integer format and the points halfway between them (with their neighbouring floats), and plain
// values in and around the usual ranges.
class FloatSampleSource {
 public:
  explicit FloatSampleSource(uint32_t seed) : random_(seed) {}

  float Next() {
    switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
      case 0:
        return Special();
      case 1:
      case 2:
      case 3:
        return NearLevelMidpoint();
      default:
        return std::uniform_real_distribution<float>(-0.7f, 1.7f)(random_);
    }
  }

 private:
  float Special() {
    const float values[] = {0.0f,    -0.0f,  INFINITY, -INFINITY, FLT_MAX,  -FLT_MAX,
                            1e30f,   -1e30f, 1e10f,    FLT_MIN,   -FLT_MIN, FLT_TRUE_MIN,
                            -1e-40f, 1e-42f, 0.5f,     -0.5f,     1.0f,     255.0f};
    const auto pick = std::uniform_int_distribution<size_t>(0, std::size(values))(random_);
    if (pick < std::size(values)) return values[pick];
    // A NaN with a random payload and sign.
    const uint32_t payload = std::uniform_int_distribution<uint32_t>(1, 0x7FFFFF)(random_);
    const uint32_t sign = random_() & 0x80000000u;
    return std::bit_cast<float>(sign | 0x7F800000u | payload);
  }

  // (level + 1/2 - offset) / scale for one sample of one integer format, nudged by up to two
  // floats either way, so that quantising lands on, just below or just above a tie.
  float NearLevelMidpoint() {
    struct Levels {
      double offset;
      double scale;
      double maximum;
    };
    const Levels levels[] = {{0, 255, 255},   {0, 65535, 65535},    {16, 219, 255},
                             {128, 224, 255}, {4096, 56064, 65535}, {32768, 57344, 65535}};
    const Levels& l =
        levels[std::uniform_int_distribution<size_t>(0, std::size(levels) - 1)(random_)];
    const double level =
        std::uniform_int_distribution<int>(-2, static_cast<int>(l.maximum) + 1)(random_);
    float value = static_cast<float>((level + 0.5 - l.offset) / l.scale);
    if (random_() % 4 == 0) value = static_cast<float>((level - l.offset) / l.scale);
    for (int step = std::uniform_int_distribution<int>(-2, 2)(random_); step != 0;
         step += step > 0 ? -1 : 1) {
      value = std::nextafter(value, step > 0 ? INFINITY : -INFINITY);
    }
    return value;
  }

  std::mt19937 random_;
};

std::vector<unsigned char> RandomFloatRow(int64_t pixels, uint32_t seed, bool greys) {
  FloatSampleSource samples(seed);
  std::vector<unsigned char> row(static_cast<size_t>(pixels) * 16);
  for (size_t pixel = 0; pixel < static_cast<size_t>(pixels); ++pixel) {
    const float first = samples.Next();
    const float second = samples.Next();
    const float third = samples.Next();
    // Every other pixel of a grey row has U = V = 0, so that a midpoint in Y is one in RGB too.
    const bool grey = greys && pixel % 2 == 0;
    Put(row, 4 * pixel + 0, grey ? 0.0f : first);
    Put(row, 4 * pixel + 1, grey ? 0.0f : second);
    Put(row, 4 * pixel + 2, third);
    Put(row, 4 * pixel + 3, samples.Next());
  }
  return row;
}

constexpr int64_t kRowPixels = 1931;

}  // namespace

// From the working format, over rows of probing floats; the colour-model changes are exercised
// by the same rows read as RGB or BT.709.
TEST(WorkingRowsSimd, FromWorkingMatchesTheReference) {
  for (size_t to = 1; to < kServiceFormats.size(); ++to) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      ExpectAllPathsMatch(kWorkingPlace, to, RandomFloatRow(kRowPixels, seed, seed % 2 == 0));
    }
  }
}

// Float formats into the working format, over the same kinds of rows.
TEST(WorkingRowsSimd, FloatFormatsToWorkingMatchTheReference) {
  for (size_t from = 1; from < kServiceFormats.size(); ++from) {
    if (kServiceFormats[from].sampleType != SampleType::kFloat32) continue;
    for (uint32_t seed = 11; seed <= 16; ++seed) {
      ExpectAllPathsMatch(from, kWorkingPlace, RandomFloatRow(kRowPixels, seed, seed % 2 == 0));
    }
  }
}

// Every 8-bit pixel: all 2^24 combinations of the three colour samples, alpha running along.
TEST(WorkingRowsSimd, EveryEightBitPixelToWorkingMatchesTheReference) {
  constexpr int64_t kPixels = 65536;
  for (size_t from = 1; from < kServiceFormats.size(); ++from) {
    if (kServiceFormats[from].sampleType != SampleType::kUnsigned8) continue;
    std::vector<unsigned char> row(4 * kPixels);
    for (int third = 0; third < 256; ++third) {
      for (size_t i = 0; i < kPixels; ++i) {
        row[4 * i + 0] = static_cast<unsigned char>(i & 255);
        row[4 * i + 1] = static_cast<unsigned char>(i >> 8);
        row[4 * i + 2] = static_cast<unsigned char>(third);
        row[4 * i + 3] = static_cast<unsigned char>((i * 7 + static_cast<size_t>(third)) & 255);
      }
      const std::vector<unsigned char> expected =
          ConvertByReference(from, kWorkingPlace, row, kPixels);
      for (const Path& path : kPaths) {
        if (!Runs(path.target)) continue;
        const std::vector<unsigned char> actual = Convert(path, from, kWorkingPlace, row, kPixels);
        const std::string difference = FirstDifference(from, kWorkingPlace, row, expected, actual);
        ASSERT_TRUE(difference.empty())
            << Label(path, from, kWorkingPlace, kPixels) << ": " << difference;
      }
    }
  }
}

// 16-bit formats: every value in each sample place once, then random pixels.
TEST(WorkingRowsSimd, SixteenBitFormatsToWorkingMatchTheReference) {
  constexpr int64_t kPixels = 65536;
  for (size_t from = 1; from < kServiceFormats.size(); ++from) {
    if (kServiceFormats[from].sampleType != SampleType::kUnsigned16) continue;
    std::mt19937 random(static_cast<uint32_t>(from));
    std::vector<unsigned char> row(8 * kPixels);
    for (size_t i = 0; i < kPixels; ++i) {
      for (size_t sample = 0; sample < 4; ++sample) {
        const auto shifted = static_cast<uint16_t>((i + sample * 16411) & 0xFFFF);
        Put(row, 4 * i + sample, shifted);
      }
    }
    ExpectAllPathsMatch(from, kWorkingPlace, row);
    for (size_t i = 0; i < 4 * kPixels; ++i) Put(row, i, static_cast<uint16_t>(random()));
    ExpectAllPathsMatch(from, kWorkingPlace, row);
  }
}

// A run converted onto itself between the working format and a float format of the same pixel
// size ends as the out-of-place conversion does.
TEST(WorkingRowsSimd, InPlaceFloatConversionMatchesOutOfPlace) {
  for (size_t other = 1; other < kServiceFormats.size(); ++other) {
    if (kServiceFormats[other].sampleType != SampleType::kFloat32) continue;
    for (const auto& [from, to] :
         {std::pair{kWorkingPlace, other}, std::pair{other, kWorkingPlace}}) {
      std::vector<unsigned char> row = RandomFloatRow(kRowPixels, 21, false);
      const std::vector<unsigned char> expected = ConvertByReference(from, to, row, kRowPixels);
      ASSERT_EQ(PixelConvert(row.data(), 0, kServiceFormats[from].serviceCode, row.data(), 0,
                             kServiceFormats[to].serviceCode, kRowPixels, 1, 4),
                VX_SERVICE_OK);
      EXPECT_EQ(std::memcmp(row.data(), expected.data(), row.size()), 0)
          << "service format " << kServiceFormats[from].serviceCode << " to "
          << kServiceFormats[to].serviceCode;
    }
  }
}
