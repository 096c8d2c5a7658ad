// The curve-and-blend step on every SIMD target against the scalar rule, bit for bit, and the
// whole pipeline against the per-pixel kernel and EvaluateCurve: masks on and just below the
// threshold, NaN masks and samples, countable and unordered curves, stretches of masks that keep Y,
// runs with tails, in place, on and off 64-byte lines.
#include "render/blend_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "curve/curve_row_table.h"
#include "qualifier/qualifier_kernel.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "settings_builder.h"
#include "simd/simd_target.h"
#include "simd_targets_under_test.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kThreshold = 0.001f;

struct PreparedCurve {
  CurvePoints points;
  float y2[16] = {};
  size_t used = 0;
};

PreparedCurve Prepare(const CurvePoints& points) {
  const LumaCurveFilterRenderer renderer;
  PreparedCurve c{points};
  RenderSettings settings = MakeRenderSettings(c.points, kOutputModeComposite, QualifierBuilder());
  int32_t used = 0;
  renderer.CountCurvePoints(&settings, &used);
  c.used = static_cast<size_t>(used);
  renderer.PrepareCurveSpline(c.points.x, c.points.y, c.used, c.y2);
  return c;
}

// The per-pixel rule of the pipeline, written out.
void ReferencePixel(const PreparedCurve& c, int32_t mode, const float* in, float m, float* out) {
  const LumaCurveFilterRenderer renderer;
  float curved = in[2];
  if (!(m < kThreshold)) {
    const float value =
        renderer.EvaluateCurve(c.points.x, c.points.y, c.y2, c.used, in[2] * 255.0f);
    curved = ((value / 255.0f) - in[2]) * m + in[2];
  }
  if (mode == kOutputModeMask) {
    out[0] = 0.0f, out[1] = 0.0f, out[2] = m, out[3] = 1.0f;
  } else if (mode == kOutputModeLuma) {
    out[0] = 0.0f, out[1] = 0.0f, out[2] = curved, out[3] = 1.0f;
  } else {
    out[0] = in[0], out[1] = in[1], out[2] = curved, out[3] = in[3];
  }
}

TEST(BlendRow, EveryTargetWritesTheScalarRuleBits) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> sample(-0.3f, 1.3f);
  const float masks[] = {
      kThreshold, std::nextafter(kThreshold, 0.0f), kNaN, 0.0f, 1.0f, 0.5f, -0.5f, 2.0f, kInf};
  const float lumas[] = {kNaN, kInf, -kInf, 0.0f, 1.0f, 1e-40f};
  std::vector<float> pixels, mixedMasks, blockMasks;
  for (int i = 0; i < 333; ++i) {
    pixels.insert(pixels.end(), {sample(rng), sample(rng),
                                 i % 5 == 0 ? lumas[i / 5 % 6] : sample(rng), sample(rng)});
    mixedMasks.push_back(i % 3 == 0 ? masks[i / 3 % 9] : sample(rng));
    // Stretches of masks that all keep Y, so that whole vectors skip the curve, between
    // stretches where one mask in nine does not.
    blockMasks.push_back(i / 37 % 2 == 0 || i % 9 != 4 ? 0.0f : 0.5f);
  }
  // An S-curve, a curve with equal X values, and an unordered one that the lanes cannot count.
  const CurvePoints curves[] = {
      SCurve(), CurveThrough({{0.0f, 255.0f}, {100.0f, 20.0f}, {100.0f, 90.0f}, {255.0f, 0.0f}}),
      CurveThrough({{30.0f, 10.0f}, {200.0f, 100.0f}, {120.0f, 250.0f}, {255.0f, 128.0f}})};
  const LumaCurveFilterRenderer renderer;
  for (const CurvePoints& points : curves) {
    const PreparedCurve c = Prepare(points);
    const CurveRowTable table = PrepareCurveRowTable(c.points.x, c.points.y, c.y2, c.used);
    for (const auto& [name, target] : SimdTargetsUnderTest()) {
      const BlendRowFunctions blends = BlendRowsFor(target);
      const std::pair<int32_t, BlendRowFunction> functions[] = {
          {kOutputModeComposite, blends.composite},
          {kOutputModeLuma, blends.luma},
          {kOutputModeMask, blends.mask},
          {kOutputModeComposite, blends.bufferedComposite},
          {kOutputModeLuma, blends.bufferedLuma},
          {kOutputModeComposite, blends.streamedComposite}};
      for (size_t f = 0; f < std::size(functions); ++f) {
        const auto& [mode, blend] = functions[f];
        for (const std::vector<float>* maskRow : {&mixedMasks, &blockMasks}) {
          for (const auto& [count, offset] :
               {std::pair{333, 0}, {333, 4}, {1, 0}, {3, 0}, {7, 4}, {9, 0}, {15, 0}}) {
            // In place, as the pipeline works on its row buffer, from the start of a 64-byte
            // line (streaming stores take whole lines) or a pixel after it.
            std::vector<float> storage(4 * static_cast<size_t>(count) + 32);
            const auto misalignment = reinterpret_cast<uintptr_t>(storage.data()) % 64;
            float* got = storage.data() + (64 - misalignment) % 64 / sizeof(float) + offset;
            std::copy(pixels.begin(), pixels.begin() + 4 * count, got);
            blend(renderer, table, got, maskRow->data(), count, got);
            for (int32_t x = 0; x < count; ++x) {
              float want[4];
              ReferencePixel(c, mode, &pixels[4 * static_cast<size_t>(x)], (*maskRow)[x], want);
              for (int ch = 0; ch < 4; ++ch) {
                ASSERT_EQ(std::bit_cast<uint32_t>(got[4 * static_cast<size_t>(x) + ch]),
                          std::bit_cast<uint32_t>(want[ch]))
                    << "target " << name << ", function " << f << ", pixel " << x << " of " << count
                    << ", channel " << ch << ", mask " << (*maskRow)[x];
              }
            }
          }
        }
      }
    }
  }
}

// The copy of runs that the composite leaves as they stand, from and to every offset within a
// 64-byte line: streaming stores take only whole aligned vectors, the rest plain ones.
TEST(BlendRow, EveryTargetCopiesUntouchedRunsExactly) {
  std::mt19937 rng(5);
  std::vector<unsigned char> source(5000);
  for (unsigned char& byte : source) byte = static_cast<unsigned char>(rng());
  for (const auto& [name, target] : SimdTargetsUnderTest()) {
    const auto copy = BlendRowsFor(target).streamedCopy;
    for (size_t to = 0; to < 64; to += 3) {
      for (const size_t from : {size_t{0}, size_t{1}, to}) {
        for (const size_t bytes : {0, 1, 15, 63, 64, 65, 127, 1000, 4096 + 17}) {
          std::vector<unsigned char> storage(bytes + 256, 0xa5);
          const auto misalignment = reinterpret_cast<uintptr_t>(storage.data()) % 64;
          unsigned char* destination = storage.data() + (64 - misalignment) % 64 + to;
          copy(destination, source.data() + from, bytes);
          const auto at = static_cast<size_t>(destination - storage.data());
          std::vector<unsigned char> want(storage.size(), 0xa5);
          std::copy_n(source.begin() + static_cast<ptrdiff_t>(from), bytes,
                      want.begin() + static_cast<ptrdiff_t>(at));
          ASSERT_EQ(storage, want)
              << "target " << name << ", to " << to << ", from " << from << ", bytes " << bytes;
        }
      }
    }
  }
}

TEST(ProcessFrameRows, MatchThePerPixelKernelAndCurve) {
  // A width that leaves tails in the mask runs and in every vector width.
  constexpr int32_t kWidth = 301;
  constexpr int32_t kHeight = 5;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> luma(-0.1f, 1.1f);
  std::uniform_real_distribution<float> chroma(-0.6f, 0.6f);
  std::vector<float> source(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t i = 0; i < source.size(); i += 4) {
    source[i] = chroma(rng), source[i + 1] = chroma(rng), source[i + 2] = luma(rng);
    source[i + 3] = 0.75f;
  }
  source[8] = kNaN;
  source[14] = kInf;
  const QualifierSettings qualifiers[] = {LimitingQualifier(),
                                          LimitingQualifier().EdgeThinning(40.0f).Invert(3),
                                          LimitingQualifier().Invert(2)};
  const LumaCurveFilterRenderer renderer;
  for (const QualifierSettings& q : qualifiers) {
    const PreparedCurve c = Prepare(SCurve());
    const QualifierKernel kernel = SelectQualifierKernel(&q);
    for (int32_t mode : {kOutputModeComposite, kOutputModeLuma, kOutputModeMask}) {
      RenderSettings settings = MakeRenderSettings(c.points, mode, q);
      std::vector<float> out(source.size());
      LumaCurveFilterRenderer().ProcessFrame(source.data(), kWidth * 16, kWorkingPixelFormat,
                                             out.data(), kWidth * 16, kWorkingPixelFormat, kWidth,
                                             kHeight, &settings);
      for (size_t p = 0; p < source.size(); p += 4) {
        const float m = kernel(&source[p + 2], &source[p + 1], &source[p], &q);
        float want[4];
        ReferencePixel(c, mode, &source[p], m, want);
        for (size_t ch = 0; ch < 4; ++ch) {
          ASSERT_EQ(std::bit_cast<uint32_t>(out[p + ch]), std::bit_cast<uint32_t>(want[ch]))
              << "mode " << mode << ", pixel " << p / 4 << ", channel " << ch;
        }
      }
    }
  }
}

}  // namespace
