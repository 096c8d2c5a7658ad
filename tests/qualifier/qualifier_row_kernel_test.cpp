// The row kernels of every compiled target, and the dispatched one, against the per-pixel
// kernels bit for bit: all 64 variants, settings with ramps, wrapped and reversed ranges and edge
// thinning, pixels with NaN, infinities, subnormals and values on the thresholds and ramp edges,
// and rows of every tail length.
#include "qualifier/qualifier_row_kernel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "hue_chroma.h"
#include "qualifier/channel_values.h"
#include "qualifier/hue_membership.h"
#include "qualifier/prepared_qualifier.h"
#include "qualifier/qualifier_constants.h"
#include "qualifier/qualifier_kernel.h"
#include "settings_builder.h"
#include "simd_targets_under_test.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<QualifierSettings> SettingsUnderTest() {
  std::vector<QualifierSettings> all{
      LimitingQualifier().Build(),
      LimitingQualifier().EdgeThinning(50.0f).Build(),
      LimitingQualifier().EdgeThinning(-100.0f).Build(),
      // Reversed luma and saturation plateaus, a hue range folding across the seam.
      QualifierBuilder()
          .Luma({0.1f, 0.8f, 0.2f, 0.1f})
          .Saturation({0.0f, 0.7f, 0.3f, 0.2f})
          .Hue({0.2f, 0.1f, 0.3f, 0.0f})
          .EdgeThinning(100.0f)
          .Build(),
      // Peaks (start = end), zero softness, a plateau that holds everything.
      QualifierBuilder()
          .Luma({0.1f, 0.5f, 0.5f, 0.1f})
          .Saturation({0.0f, 0.5f, 0.4999997f, 0.0f})
          .Hue({0.0f, 0.5f, 0.95f, 0.1f})
          .Build(),
      // A ramp wider than the scale, a NaN threshold, subnormal softness.
      QualifierBuilder()
          .Luma({0.5f, 0.3f, 0.7f, 2.0f})
          .Saturation({1e-40f, kNaN, 0.5f, 0.1f})
          .Hue({0.3f, 0.9f, 0.1f, 1e-40f})
          .EdgeThinning(kNaN)
          .Build(),
  };
  std::mt19937 rng(2026);
  std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
  std::uniform_real_distribution<float> soft(0.0f, 0.3f);
  std::uniform_real_distribution<float> thinning(-100.0f, 100.0f);
  for (int i = 0; i < 10; ++i) {
    all.push_back(QualifierBuilder()
                      .Luma({soft(rng), unit(rng), unit(rng), soft(rng)})
                      .Saturation({soft(rng), unit(rng), unit(rng), soft(rng)})
                      .Hue({soft(rng), unit(rng), unit(rng), soft(rng)})
                      .EdgeThinning(thinning(rng))
                      .Build());
  }
  return all;
}

// Working-format pixels (V, U, Y, A): random colours, special values in every channel, and
// lumas and chroma magnitudes that sit on the settings' thresholds and ramp edges.
std::vector<float> PixelsFor(const QualifierSettings& s, std::mt19937& rng) {
  std::uniform_real_distribution<float> luma(-0.2f, 1.2f);
  std::uniform_real_distribution<float> chroma(-0.7f, 0.7f);
  std::uniform_int_distribution<uint32_t> bits;
  const float specials[] = {kNaN, kInf, -kInf, 0.0f, -0.0f, 1e-40f, -1e-40f, 1.0f, 3e38f};
  const float edges[] = {s.lumaStartThreshold, s.lumaEndThreshold,
                         s.lumaStartThreshold - s.lumaStartSoftness,
                         s.lumaEndThreshold + s.lumaEndSoftness};
  const float satEdges[] = {s.satStartThreshold, s.satEndThreshold,
                            s.satStartThreshold - s.satStartSoftness,
                            s.satEndThreshold + s.satEndSoftness};
  std::vector<float> pixels;
  for (int i = 0; i < 700; ++i) {
    float v = chroma(rng), u = chroma(rng), y = luma(rng);
    switch (i % 7) {
      case 1:
        y = specials[static_cast<size_t>(i / 7) % 9];
        break;
      case 2:
        u = specials[static_cast<size_t>(i / 7) % 9];
        v = specials[static_cast<size_t>(i / 5) % 9];
        break;
      case 3:
        y = edges[static_cast<size_t>(i / 7) % 4];
        break;
      case 4:
        // On the saturation axis at an exact edge: sqrt(2) * |v| = edge within rounding.
        u = 0.0f;
        v = satEdges[static_cast<size_t>(i / 7) % 4] * 0.70710677f;
        break;
      case 5:
        y = std::bit_cast<float>(bits(rng));
        u = std::bit_cast<float>(bits(rng));
        break;
      default:
        break;
    }
    pixels.insert(pixels.end(), {v, u, y, 1.0f});
  }
  return pixels;
}

std::string Bits(float f) {
  return std::to_string(f) + " (0x" + testing::PrintToString(std::bit_cast<uint32_t>(f)) + ")";
}

// Compares one row call with the per-pixel kernel; returns false on the first difference.
bool RowMatchesKernel(QualifierRowKernel row, int index, const QualifierSettings& settings,
                      const std::vector<float>& pixels, size_t first, int32_t count) {
  const PreparedQualifier prepared = PrepareQualifier(settings);
  std::vector<float> got(static_cast<size_t>(count));
  row(pixels.data() + 4 * first, count, &prepared, got.data());
  for (size_t i = 0; i < got.size(); ++i) {
    const float* p = pixels.data() + 4 * (first + i);
    const float want =
        QualifierKernelTable[static_cast<size_t>(index)](&p[2], &p[1], &p[0], &settings);
    if (std::bit_cast<uint32_t>(got[i]) != std::bit_cast<uint32_t>(want)) {
      ADD_FAILURE() << "variant " << index << ", pixel (V " << p[0] << ", U " << p[1] << ", Y "
                    << p[2] << "), row of " << count << ": " << Bits(got[i]) << " instead of "
                    << Bits(want);
      return false;
    }
  }
  return true;
}

// Whole rows through all 64 variants of every target; false on the first difference.
bool EveryVariantOfEveryTargetMatches(const QualifierSettings& settings,
                                      const std::vector<float>& pixels) {
  const int32_t count = static_cast<int32_t>(pixels.size() / 4);
  for (const NamedSimdTarget& target : SimdTargetsUnderTest()) {
    SCOPED_TRACE(target.name);
    const QualifierRowKernelArray& table = QualifierRowKernelsFor(target.target);
    for (int index = 0; index < 64; ++index) {
      if (!RowMatchesKernel(table[static_cast<size_t>(index)], index, settings, pixels, 0, count)) {
        return false;
      }
    }
  }
  return true;
}

TEST(QualifierRowKernel, EveryTargetMatchesThePerPixelKernels) {
  std::mt19937 rng(99);
  const std::vector<QualifierSettings> all = SettingsUnderTest();
  for (const NamedSimdTarget& target : SimdTargetsUnderTest()) {
    SCOPED_TRACE(target.name);
    const QualifierRowKernelArray& table = QualifierRowKernelsFor(target.target);
    for (size_t s = 0; s < all.size(); ++s) {
      SCOPED_TRACE(testing::Message() << "settings " << s);
      const std::vector<float> pixels = PixelsFor(all[s], rng);
      const int32_t total = static_cast<int32_t>(pixels.size() / 4);
      for (int index = 0; index < 64; ++index) {
        if (!RowMatchesKernel(table[static_cast<size_t>(index)], index, all[s], pixels, 0, total)) {
          return;
        }
        // Short rows at odd offsets: every tail length of both vector widths.
        for (int32_t count = 1; count <= 17; ++count) {
          const size_t first = static_cast<size_t>(count * 29 + index) % 600;
          if (!RowMatchesKernel(table[static_cast<size_t>(index)], index, all[s], pixels, first,
                                count)) {
            return;
          }
        }
      }
    }
  }
}

TEST(QualifierRowKernel, DispatchedKernelIsTheSelectedVariant) {
  std::mt19937 rng(5);
  for (const QualifierSettings& settings : SettingsUnderTest()) {
    const std::vector<float> pixels = PixelsFor(settings, rng);
    const int index = SelectQualifierKernelIndex(&settings);
    EXPECT_TRUE(RowMatchesKernel(SelectQualifierRowKernel(&settings), index, settings, pixels, 0,
                                 static_cast<int32_t>(pixels.size() / 4)));
  }
  EXPECT_EQ(SelectQualifierRowKernel(nullptr), QualifierRowKernelsFor(DetectSimdTarget())[56]);
}

// The edges of a range's plateau and ramps, then further values worth probing around.
std::vector<double> EdgesOf(const QualifierRange& range, std::initializer_list<double> more) {
  std::vector<double> edges = {range.start, range.end, range.start - range.startSoftness,
                               range.end + range.endSoftness};
  edges.insert(edges.end(), more);
  return edges;
}

// Vectors whose chroma directions all lie a margin inside the hue plateau or outside its ramps
// skip the arc tangent. Whole vectors of one direction, on each side of every edge and of the
// margins, at faint, ordinary and huge chroma, with one odd lane in some, must give the per-pixel
// kernels' bits for every hue range shape.
TEST(QualifierRowKernel, VectorsOfOneHueDirectionMatchThePerPixelKernels) {
  const QualifierRange ranges[] = {
      {0.05f, 0.9f, 0.1f, 0.05f},    {0.1f, 0.3f, 0.6f, 0.1f},  {0.1f, 0.1f, 0.9f, 0.1f},
      {0.2f, 0.5f, 0.500001f, 0.2f}, {0.1f, 0.4f, 0.4f, 0.1f},  {0.0f, 0.5f, 0.4999997f, 0.0f},
      {0.0f, 0.2f, 0.7f, 0.0f},      {0.4f, 0.2f, 0.5f, 0.4f},  {0.1f, -0.25f, 1.25f, 0.1f},
      {0.1f, kNaN, 0.5f, 0.1f},      {0.3f, 0.0f, 1.0f, 0.25f}, {1e-7f, 0.6f, 0.3f, 1e-7f}};
  const double offsets[] = {0.0,     1e-7, -1e-7, 2e-6, -2e-6, 1.4e-5, -1.4e-5, 1.6e-5,
                            -1.6e-5, 3e-5, -3e-5, 1e-3, -1e-3, 0.02,   -0.02};
  const double magnitudes[] = {0.3, 1e-18, 1e19, 0.001};
  const float oddLanes[] = {kNaN, kInf, 0.0f, 1e-30f};
  for (const QualifierRange& range : ranges) {
    const QualifierSettings settings =
        QualifierBuilder().Luma({0.1f, 0.2f, 0.8f, 0.1f}).Hue(range).Build();
    const std::vector<double> edges = EdgesOf(range, {0.0, 0.25, 0.5, 0.75});
    std::vector<float> pixels;
    size_t group = 0;
    for (double edge : edges) {
      for (double offset : offsets) {
        const HueChroma c = ChromaAtHue(edge + offset, magnitudes[group % 4]);
        for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {c.v, c.u, 0.5f, 1.0f});
        if (group % 3 == 0) pixels[pixels.size() - 4 * (group % 16 + 1)] = oddLanes[group % 4];
        ++group;
      }
    }
    SCOPED_TRACE(testing::Message() << "hue range " << range.start << " .. " << range.end);
    if (!EveryVariantOfEveryTargetMatches(settings, pixels)) return;
  }
}

// Vectors whose lumas, or saturations, all lie a margin inside their range's plateau or beyond its
// ramps skip working the membership out. Whole vectors of one luma and one saturation on each side
// of every edge and of the margins, with one odd lane in some, must give the per-pixel kernels'
// bits for every range shape.
TEST(QualifierRowKernel, VectorsOfOneLumaAndSaturationMatchThePerPixelKernels) {
  const QualifierRange ranges[] = {
      {0.1f, 0.2f, 0.8f, 0.1f},  {0.0f, 0.0f, 1.0f, 0.0f},    {0.1f, 0.5f, 0.5f, 0.1f},
      {0.3f, 0.1f, 0.9f, 0.3f},  {-0.1f, 0.3f, 0.6f, -0.1f},  {0.1f, 0.7f, 0.3f, 0.1f},
      {0.1f, kNaN, 0.5f, 0.1f},  {0.0f, 0.2f, 1.5f, 0.0f},    {1e-6f, 1e-6f, 0.5f, 0.2f},
      {0.0f, -0.2f, 0.3f, 0.0f}, {0.2f, 0.3f, 0.6f, 0.39999f}};
  const double offsets[] = {0.0,     1e-7, -1e-7, 2e-6, -2e-6, 1.5e-5, -1.5e-5, 1.6e-5,
                            -1.6e-5, 3e-5, -3e-5, 1e-3, -1e-3, 0.02,   -0.02};
  const float oddLanes[] = {kNaN, kInf, -0.0f, 1e-30f};
  for (const QualifierRange& range : ranges) {
    const QualifierSettings settings = QualifierBuilder().Luma(range).Saturation(range).Build();
    const std::vector<double> edges = EdgesOf(range, {0.0, 1.0, -0.5, 1.5});
    std::vector<float> pixels;
    size_t group = 0;
    for (double edge : edges) {
      for (double offset : offsets) {
        // The luma at the value, and a chroma of that saturation (the scale undone), on the V
        // axis or on the diagonal.
        const float value = static_cast<float>(edge + offset);
        const float magnitude = value / kSaturationScale;
        const float v = group % 2 == 0 ? magnitude : magnitude * 0.70710677f;
        const float u = group % 2 == 0 ? 0.0f : v;
        for (int i = 0; i < 16; ++i) pixels.insert(pixels.end(), {v, u, value, 1.0f});
        if (group % 3 == 0) pixels[pixels.size() - 4 * (group % 16 + 1) + 2] = oddLanes[group % 4];
        ++group;
      }
    }
    SCOPED_TRACE(testing::Message() << "range " << range.start << " .. " << range.end);
    if (!EveryVariantOfEveryTargetMatches(settings, pixels)) return;
  }
}

// Where luma leaves every pixel of a vector out, the row and the per-pixel kernels may skip the
// arc tangent; the mask must still be the hue membership times that +0 or -0, signs of zero
// included, also for grey pixels (hue -0) and chroma whose angle rounds to -0.
TEST(QualifierRowKernel, VectorsLeftOutByLumaKeepTheSignOfTheirZero) {
  const float chroma[][2] = {
      {0.0f, 0.0f},   {-0.0f, 0.0f},   {0.0f, -0.0f}, {-0.0f, -0.0f},
      {1e-30f, 0.3f}, {-1e-30f, 0.3f}, {0.2f, 0.1f},  {-0.31975487f, 0.9475003f},
      {kInf, 0.0f},   {kNaN, 0.1f}};
  std::vector<float> pixels;
  // Luma -0.5 and 2 are outside the luma range; -0 luma meets a ramp starting at +0.
  for (float y : {-0.5f, 2.0f, -0.0f}) {
    for (const auto& c : chroma) pixels.insert(pixels.end(), {c[1], c[0], y, 1.0f});
  }
  const QualifierSettings settings[] = {
      QualifierBuilder().Luma({0.0f, 0.3f, 0.6f, 0.1f}).Hue({0.1f, 0.1f, 0.3f, 0.05f}).Build(),
      QualifierBuilder().Luma({0.3f, 0.3f, 0.6f, 0.1f}).Hue({0.0f, 0.0f, 0.9f, 0.1f}).Build(),
      // The outer start folds to +0 and the outer end just above it: a grey pixel's hue of -0
      // rises by -0 while the estimated falling ramp dips below 0, so its membership is -0.
      QualifierBuilder()
          .Luma({0.3f, 0.3f, 0.6f, 0.1f})
          .Hue({0.1f, 0.1f, 0.500100017f, 0.499900073f})
          .Build(),
  };
  // Only the last settings can give a hue membership of -0; the others skip looking for it.
  const bool mayBeNegativeZero[] = {false, false, true};
  for (size_t k = 0; k < std::size(settings); ++k) {
    const QualifierSettings& s = settings[k];
    EXPECT_EQ(PrepareQualifier(s).hueMayBeNegativeZero, mayBeNegativeZero[k]) << "settings " << k;
    // Luma and hue take part, saturation is full: variant 16, and 20 with inverted channels.
    for (int index : {16, 17, 18, 20}) {
      const PreparedQualifier prepared = PrepareQualifier(s);
      for (const NamedSimdTarget& target : SimdTargetsUnderTest()) {
        SCOPED_TRACE(target.name);
        std::vector<float> got(pixels.size() / 4);
        QualifierRowKernelsFor(target.target)[static_cast<size_t>(index)](
            pixels.data(), static_cast<int32_t>(got.size()), &prepared, got.data());
        for (size_t i = 0; i < got.size(); ++i) {
          const float* p = &pixels[4 * i];
          const bool invert = (index & 4) != 0;
          float luma = ClampUnit(
              RangeMembership(prepared.luma.outerStart, prepared.luma.start, prepared.luma.end,
                              s.lumaEndThreshold + s.lumaEndSoftness, LumaValue(p[2]), false));
          float hue = HueMembership(HueValue(p[1], p[0]), s);
          if (invert) {
            luma = ClampUnit(1.0f - luma);
            hue = ClampUnit(1.0f - hue);
          }
          float want = hue * (1.0f * luma);
          if ((index & 2) != 0) want = FastPow(want, prepared.thinningExponent);
          if ((index & 1) != 0) want = 1.0f - want;
          ASSERT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want))
              << "variant " << index << ", pixel " << i << " (U " << p[1] << ", V " << p[0]
              << ", Y " << p[2] << ")";
          const float perPixel =
              QualifierKernelTable[static_cast<size_t>(index)](&p[2], &p[1], &p[0], &s);
          ASSERT_EQ(std::bit_cast<uint32_t>(perPixel), std::bit_cast<uint32_t>(want))
              << "per-pixel kernel " << index << ", pixel " << i;
        }
      }
    }
  }
}

// Edge thinning leaves masks of exactly 0 and 1 as they are while its exponent is finite, and the
// row kernels skip the power for vectors holding only those. Runs of 64 pixels (four vectors of
// the widest target) all selected, all left out, alternating, or with one pixel on a ramp, under
// exponents that are ordinary, 1, 0 and infinite (1 then becomes 0), must give the per-pixel
// kernels' bits.
TEST(QualifierRowKernel, MasksOfZeroAndOneMatchThePerPixelKernelsUnderEdgeThinning) {
  constexpr float kSelected = 0.5f;
  constexpr float kLeftOut = 0.95f;
  constexpr float kOnRamp = 0.15f;
  std::vector<float> pixels;
  for (int run = 0; run < 8; ++run) {
    for (int i = 0; i < 64; ++i) {
      float y = run % 4 == 0   ? kSelected
                : run % 4 == 1 ? kLeftOut
                : i % 2 == 0   ? kSelected
                               : kLeftOut;
      if (run >= 4 && i == 37) y = kOnRamp;
      pixels.insert(pixels.end(), {0.0f, 0.0f, y, 1.0f});
    }
  }
  for (float thinning : {50.0f, -100.0f, 0.0f, 1e6f, -1e6f, kNaN, kInf, -kInf}) {
    const QualifierSettings settings =
        QualifierBuilder().Luma({0.1f, 0.2f, 0.8f, 0.1f}).EdgeThinning(thinning).Build();
    SCOPED_TRACE(testing::Message() << "edge thinning " << thinning);
    if (!EveryVariantOfEveryTargetMatches(settings, pixels)) return;
  }
}

}  // namespace
