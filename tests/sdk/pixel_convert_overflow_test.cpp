// Float samples near the ends of the range: conversions whose single-precision colour sums would
// overflow give finite samples from finite ones, every SIMD target the reference's bytes, and
// every pixel that did not overflow keeps the single-precision bits.
#include <gtest/gtest.h>
#include <simd/simd_target.h>
#include <vxfx/vxfx_pixel_service.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "colour_matrix.h"
#include "pixel_lanes.h"
#include "reference_rows.h"
#include "sample_codec.h"
#include "service_format.h"
#include "working_rows.h"

namespace {

using vxfx_service::ColourModel;
using vxfx_service::kServiceFormats;
using vxfx_service::kWorkingPlace;
using vxfx_service::Lanes;
using vxfx_service::SampleType;

constexpr size_t kFormatCount = kServiceFormats.size();

bool IsFloat(size_t place) { return kServiceFormats[place].sampleType == SampleType::kFloat32; }

size_t PixelBytes(size_t place) {
  return static_cast<size_t>(vxfx_service::BytesPerPixel(kServiceFormats[place].sampleType));
}

// The float format of a colour model: the working format, BGRA or BT.709 VUYA.
size_t FloatPlaceOf(ColourModel model) {
  for (size_t place = 0; place < kFormatCount; ++place) {
    if (IsFloat(place) && kServiceFormats[place].model == model) return place;
  }
  return kWorkingPlace;
}

std::string Pair(size_t from, size_t to) {
  return "service format " + std::to_string(kServiceFormats[from].serviceCode) + " to " +
         std::to_string(kServiceFormats[to].serviceCode);
}

std::vector<unsigned char> Convert(size_t from, size_t to, const std::vector<float>& samples) {
  const size_t pixels = samples.size() / 4;
  std::vector<unsigned char> out(pixels * PixelBytes(to));
  EXPECT_EQ(PixelConvert(samples.data(), 0, kServiceFormats[from].serviceCode, out.data(), 0,
                         kServiceFormats[to].serviceCode, static_cast<int32_t>(pixels), 1, 4),
            VX_SERVICE_OK);
  return out;
}

std::vector<float> AsFloats(const std::vector<unsigned char>& bytes) {
  std::vector<float> samples(bytes.size() / 4);
  std::memcpy(samples.data(), bytes.data(), bytes.size());
  return samples;
}

// Every triple of colour samples drawn from huge, ordinary and zero values, alpha varying too.
std::vector<float> HugeMixtures() {
  const float values[] = {3.4e38f, -3.4e38f, FLT_MAX, -FLT_MAX, 0.5f, -0.25f, 0.0f};
  const float alphas[] = {1.0f, FLT_MAX, -3.4e38f, 0.5f};
  std::vector<float> samples;
  size_t pixel = 0;
  for (const float first : values) {
    for (const float second : values) {
      for (const float third : values) {
        samples.insert(samples.end(), {first, second, third, alphas[pixel++ % 4]});
      }
    }
  }
  return samples;
}

// The sums of colour_matrix.h with its float factors, in long double: near enough the exact
// result to hold the service's double-precision repair to.
void ExactChange(ColourModel from, ColourModel to, long double s[3]) {
  if (from != ColourModel::kRgb) {
    const vxfx_service::YuvToRgbFactors f = vxfx_service::YuvToRgbFactorsOf(from);
    const long double v = s[0], u = s[1], y = s[2];
    s[0] = y + f.bFromU * u;
    s[1] = y - f.gFromU * u - f.gFromV * v;
    s[2] = y + f.rFromV * v;
  }
  if (to != ColourModel::kRgb) {
    const vxfx_service::RgbToYuvFactors f = vxfx_service::RgbToYuvFactorsOf(to);
    const long double b = s[0], g = s[1], r = s[2];
    const long double y = g + f.kr * (r - g) + f.kb * (b - g);
    s[0] = (r - y) * f.vScale;
    s[1] = (b - y) * f.uScale;
    s[2] = y;
  }
}

// From each float format to every other format. A float result is finite and, for a change of
// model, the exact sums' value clamped to the float range; alpha goes through as it is. An
// integer result equals the trip through the float format of its own model, so its levels come
// from those finite samples.
TEST(PixelConvertOverflow, HugeFiniteSamplesGiveFiniteResults) {
  const std::vector<float> source = HugeMixtures();
  for (size_t from = 0; from < kFormatCount; ++from) {
    if (!IsFloat(from)) continue;
    for (size_t to = 0; to < kFormatCount; ++to) {
      if (to == from) continue;
      SCOPED_TRACE(Pair(from, to));
      const std::vector<unsigned char> direct = Convert(from, to, source);
      if (!IsFloat(to)) {
        const size_t between = FloatPlaceOf(kServiceFormats[to].model);
        const std::vector<unsigned char> viaFloat =
            Convert(between, to, AsFloats(Convert(from, between, source)));
        EXPECT_EQ(direct, viaFloat);
        continue;
      }
      const std::vector<float> result = AsFloats(direct);
      for (size_t pixel = 0; pixel * 4 < source.size(); ++pixel) {
        const float* in = &source[pixel * 4];
        const float* out = &result[pixel * 4];
        long double exact[3] = {in[0], in[1], in[2]};
        const long double largest =
            std::max({std::fabs(exact[0]), std::fabs(exact[1]), std::fabs(exact[2])});
        ExactChange(kServiceFormats[from].model, kServiceFormats[to].model, exact);
        for (size_t s = 0; s < 3; ++s) {
          SCOPED_TRACE("pixel " + std::to_string(pixel) + " (" + std::to_string(in[0]) + ", " +
                       std::to_string(in[1]) + ", " + std::to_string(in[2]) + "), sample " +
                       std::to_string(s));
          ASSERT_TRUE(std::isfinite(out[s])) << out[s];
          // Within a few single-precision steps of the largest input: the pixels that did not
          // overflow carry the float sums' own rounding.
          const long double clamped = std::clamp<long double>(exact[s], -FLT_MAX, FLT_MAX);
          EXPECT_NEAR(out[s], clamped, 1e-6L * (largest + std::fabs(clamped)));
        }
        EXPECT_EQ(std::memcmp(&out[3], &in[3], 4), 0) << "alpha of pixel " << pixel;
      }
    }
  }
}

// A float row of probing samples: ordinary values, values up to the ends of the range, and
// infinities and NaN, a few of each per pixel.
std::vector<float> ProbingRow(size_t pixels, uint32_t seed) {
  const float specials[] = {3.4e38f, -3.4e38f, FLT_MAX,   -FLT_MAX, 1e38f,        -1e38f, 1e30f,
                            -1e30f,  INFINITY, -INFINITY, NAN,      FLT_TRUE_MIN, 0.0f,   -0.0f};
  std::mt19937 random(seed);
  std::vector<float> samples(pixels * 4);
  for (float& sample : samples) {
    if (random() % 3 == 0) {
      sample = specials[random() % std::size(specials)];
    } else {
      sample = std::uniform_real_distribution<float>(-1.5f, 1.5f)(random);
    }
  }
  return samples;
}

// The single-precision sums of colour_matrix.h on four pixels of a row, as they stood before any
// repair: the bits every pixel that did not overflow must keep.
template <size_t From, size_t To>
void PlainChange(const float* in, float* out) {
  Lanes s[3];
  for (size_t k = 0; k < 3; ++k) s[k] = Lanes{in[k], in[4 + k], in[8 + k], in[12 + k]};
  vxfx_service::ChangeColourModel<kServiceFormats[From].model, kServiceFormats[To].model>(
      s[0], s[1], s[2]);
  for (size_t p = 0; p < 4; ++p) {
    for (size_t k = 0; k < 3; ++k) out[4 * p + k] = s[k][p];
    out[4 * p + 3] = in[4 * p + 3];
  }
}

struct FloatPair {
  size_t from;
  size_t to;
  void (*plain)(const float* in, float* out);
};

constexpr FloatPair kFloatPairs[] = {
    {0, 1, &PlainChange<0, 1>}, {0, 7, &PlainChange<0, 7>}, {1, 0, &PlainChange<1, 0>},
    {1, 7, &PlainChange<1, 7>}, {7, 0, &PlainChange<7, 0>}, {7, 1, &PlainChange<7, 1>},
};

bool AllFinite(const float* s) {
  return std::isfinite(s[0]) && std::isfinite(s[1]) && std::isfinite(s[2]);
}

// Between the float formats of different models: a pixel whose sums stayed finite, or whose
// samples were not all finite, has the single-precision bits (a NaN stays a NaN); only the others
// change, to finite samples.
TEST(PixelConvertOverflow, PixelsThatDidNotOverflowKeepTheirBits) {
  for (const FloatPair& pair : kFloatPairs) {
    static_assert(kServiceFormats[1].model == ColourModel::kRgb &&
                  kServiceFormats[7].model == ColourModel::kYuv709);
    SCOPED_TRACE(Pair(pair.from, pair.to));
    const std::vector<float> source =
        ProbingRow(4096, static_cast<uint32_t>(pair.from * 8 + pair.to));
    const std::vector<float> result = AsFloats(Convert(pair.from, pair.to, source));
    size_t repaired = 0;
    for (size_t quad = 0; quad * 16 < source.size(); ++quad) {
      float plain[16];
      pair.plain(&source[quad * 16], plain);
      for (size_t p = 0; p < 4; ++p) {
        const float* in = &source[quad * 16 + p * 4];
        const float* expected = &plain[p * 4];
        const float* actual = &result[quad * 16 + p * 4];
        SCOPED_TRACE("pixel " + std::to_string(quad * 4 + p));
        if (AllFinite(in) && !AllFinite(expected)) {
          EXPECT_TRUE(AllFinite(actual));
          ++repaired;
          continue;
        }
        for (size_t s = 0; s < 4; ++s) {
          if (std::isnan(expected[s])) {
            EXPECT_TRUE(std::isnan(actual[s])) << "sample " << s;
          } else {
            EXPECT_EQ(std::memcmp(&expected[s], &actual[s], 4), 0)
                << "sample " << s << ": " << expected[s] << " became " << actual[s];
          }
        }
      }
    }
    EXPECT_GT(repaired, 0u) << "the row holds pixels that overflow";
  }
}

bool Runs(SimdTarget target) { return SimdTargetRuns(target, DetectSimdTarget()); }

// Each target's kernels between the working format and the others, on rows full of huge values,
// against the reference rows bit for bit; lengths that end inside a vector too.
TEST(PixelConvertOverflow, EveryTargetRepairsAsTheReference) {
  const std::vector<float> source = ProbingRow(1931, 99);
  const auto* bytes = reinterpret_cast<const unsigned char*>(source.data());
  for (size_t other = 1; other < kFormatCount; ++other) {
    for (const auto& [from, to] :
         {std::pair{kWorkingPlace, other}, std::pair{other, kWorkingPlace}}) {
      if (!IsFloat(from)) continue;
      for (const SimdTarget target :
           {SimdTarget::kBaseline, SimdTarget::kSse4, SimdTarget::kAvx2, SimdTarget::kAvx512}) {
        if (!Runs(target)) continue;
        for (const int64_t pixels :
             {int64_t{1931}, int64_t{1}, int64_t{3}, int64_t{7}, int64_t{9}}) {
          SCOPED_TRACE(Pair(from, to) + ", target " + std::to_string(static_cast<int>(target)) +
                       ", " + std::to_string(pixels) + " pixels");
          const size_t size = static_cast<size_t>(pixels) * PixelBytes(to);
          std::vector<unsigned char> expected(size), actual(size);
          vxfx_service::ReferenceRowRoutine(from, to)(bytes, expected.data(), pixels);
          vxfx_service::WorkingRowRoutine(target, from, to)(bytes, actual.data(), pixels);
          ASSERT_EQ(expected, actual);
        }
      }
    }
  }
}

}  // namespace
