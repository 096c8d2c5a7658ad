// The soften filter on every compiled SIMD target against the line-by-line scalar reference, bit
// for bit, and what flushing subnormal results changes against the unflushed recursions.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "qualifier/add_filter_lines.h"
#include "qualifier/apply_anti_causal_filter.h"
#include "qualifier/apply_causal_filter.h"
#include "qualifier/soften_coefficients.h"
#include "qualifier/soften_mask.h"
#include "simd/simd_target.h"
#include "simd_targets_under_test.h"

namespace {

// A packed plane of width x height floats.
struct Plane {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<float> values;

  float& at(int32_t x, int32_t y) {
    return values[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

// A mask in runs of exact 0, exact 1, uniform values and values around 2^-126 (some subnormal),
// so that the recursions both decay through zero regions and start from tiny inputs.
Plane RandomMask(int32_t width, int32_t height, uint32_t seed) {
  Plane plane{width, height, std::vector<float>(static_cast<size_t>(width) * height)};
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> kindOf(0, 3);
  std::uniform_int_distribution<int> runOf(1, 40);
  size_t i = 0;
  while (i < plane.values.size()) {
    const int kind = kindOf(random);
    for (int run = runOf(random); run > 0 && i < plane.values.size(); --run, ++i) {
      switch (kind) {
        case 0:
          plane.values[i] = 0.0f;
          break;
        case 1:
          plane.values[i] = 1.0f;
          break;
        case 2:
          plane.values[i] = unit(random);
          break;
        default:
          plane.values[i] = std::ldexp(0.5f + unit(random), -130 + kindOf(random) * 3);
      }
    }
  }
  return plane;
}

using LineFilter = void (*)(const SoftenCoefficients& k, std::vector<float>& line);

// The float mode the filter's recursions run in: round to nearest, exceptions masked,
// flush-to-zero and denormals-are-zero.
constexpr uint32_t kFilterMode = 0x1F80u | 0x8000u | 0x0040u;

// One line through the library's scalar operations in the filter's float mode, with the zero cells
// they read around it.
void ReferenceLine(const SoftenCoefficients& k, std::vector<float>& line) {
  const int32_t n = static_cast<int32_t>(line.size());
  std::vector<float> input(line.size() + 8, 0.0f);
  std::vector<float> forward(line.size() + 8, 0.0f);
  std::vector<float> backward(line.size() + 8, 0.0f);
  std::copy(line.begin(), line.end(), input.begin() + 4);
  const uint32_t callerMode = _mm_getcsr();
  _mm_setcsr(kFilterMode);
  ApplyCausalFilter(forward.data() + 4, k.p0, k.p1, k.d1, k.d2, input.data() + 4, n);
  ApplyAntiCausalFilter(backward.data() + 4, k.m1, k.m2, k.d1, k.d2, input.data() + 4, n);
  AddFilterLines(line.data(), forward.data() + 4, backward.data() + 4, n);
  _mm_setcsr(callerMode);
}

// The recursions as they ran before subnormal results were flushed.
void UnflushedLine(const SoftenCoefficients& k, std::vector<float>& line) {
  const size_t n = line.size();
  std::vector<float> x(n + 4, 0.0f);
  std::vector<float> f(n + 4, 0.0f);
  std::vector<float> g(n + 4, 0.0f);
  std::copy(line.begin(), line.end(), x.begin() + 2);
  for (size_t i = 2; i < n + 2; ++i) {
    f[i] = ((k.p1 * x[i - 1] + k.p0 * x[i]) - k.d1 * f[i - 1]) - k.d2 * f[i - 2];
  }
  for (size_t i = n + 2; i-- > 2;) {
    g[i] = ((k.m2 * x[i + 2] + k.m1 * x[i + 1]) - k.d1 * g[i + 1]) - k.d2 * g[i + 2];
  }
  for (size_t i = 0; i < n; ++i) line[i] = f[i + 2] + g[i + 2];
}

// Rows first, then columns of the rows' result, one line at a time.
Plane SoftenLineByLine(Plane plane, double sigma, int32_t direction, LineFilter filter) {
  const SoftenCoefficients k = ComputeSoftenCoefficients(sigma);
  if ((direction & kSoftenRows) != 0) {
    std::vector<float> line(static_cast<size_t>(plane.width));
    for (int32_t y = 0; y < plane.height; ++y) {
      for (int32_t x = 0; x < plane.width; ++x) line[static_cast<size_t>(x)] = plane.at(x, y);
      filter(k, line);
      for (int32_t x = 0; x < plane.width; ++x) plane.at(x, y) = line[static_cast<size_t>(x)];
    }
  }
  if ((direction & kSoftenColumns) != 0) {
    std::vector<float> line(static_cast<size_t>(plane.height));
    for (int32_t x = 0; x < plane.width; ++x) {
      for (int32_t y = 0; y < plane.height; ++y) line[static_cast<size_t>(y)] = plane.at(x, y);
      filter(k, line);
      for (int32_t y = 0; y < plane.height; ++y) plane.at(x, y) = line[static_cast<size_t>(y)];
    }
  }
  return plane;
}

// How a test lays the planes out in memory.
struct Layout {
  const char* name;
  int32_t sourcePadding, destinationPadding;  // floats after each row
  bool bottomUp;                              // row 0 last in memory, strides negative
  bool inPlace;                               // the destination is the source
};

// Runs one filter call over a copy of the mask laid out as given, checks the padding and that the
// source is untouched (unless in place), and returns the packed result. A null target means the
// dispatched SoftenMask.
Plane SoftenLaidOut(const SimdTarget* target, const Plane& mask, const Layout& layout, double sigma,
                    int32_t direction) {
  const int32_t sourceStride = mask.width + layout.sourcePadding;
  const int32_t destinationStride =
      layout.inPlace ? sourceStride : mask.width + layout.destinationPadding;
  std::vector<float> source(static_cast<size_t>(sourceStride) * mask.height, 77.0f);
  std::vector<float> separate(static_cast<size_t>(destinationStride) * mask.height, -55.0f);
  std::vector<float>& destination = layout.inPlace ? source : separate;
  const auto rowOf = [&](int32_t y) { return layout.bottomUp ? mask.height - 1 - y : y; };
  for (int32_t y = 0; y < mask.height; ++y) {
    std::copy_n(mask.values.begin() + static_cast<ptrdiff_t>(y) * mask.width, mask.width,
                source.begin() + static_cast<ptrdiff_t>(rowOf(y)) * sourceStride);
  }
  const std::vector<float> sourceBefore = source;
  const int32_t sign = layout.bottomUp ? -1 : 1;
  const float* sourceRow0 = source.data() + static_cast<ptrdiff_t>(rowOf(0)) * sourceStride;
  float* destinationRow0 =
      destination.data() + static_cast<ptrdiff_t>(rowOf(0)) * destinationStride;
  if (target == nullptr) {
    SoftenMask(sourceRow0, sign * sourceStride * 4, destinationRow0, sign * destinationStride * 4,
               mask.width, mask.height, sigma, direction);
  } else {
    SoftenMaskOnTarget(*target, sourceRow0, sign * sourceStride * 4, destinationRow0,
                       sign * destinationStride * 4, mask.width, mask.height, sigma, direction);
  }
  if (!layout.inPlace) {
    EXPECT_EQ(source, sourceBefore) << "the source changed";
  }
  Plane result{mask.width, mask.height, {}};
  for (int32_t y = 0; y < mask.height; ++y) {
    const auto row = destination.begin() + static_cast<ptrdiff_t>(rowOf(y)) * destinationStride;
    result.values.insert(result.values.end(), row, row + mask.width);
    for (int32_t x = mask.width; x < destinationStride; ++x) {
      EXPECT_EQ(row[x], layout.inPlace ? 77.0f : -55.0f) << "padding written at row " << y;
    }
  }
  return result;
}

// The first sample whose bits differ, or -1.
int64_t FirstDifference(const Plane& a, const Plane& b) {
  for (size_t i = 0; i < a.values.size(); ++i) {
    if (std::bit_cast<uint32_t>(a.values[i]) != std::bit_cast<uint32_t>(b.values[i])) {
      return static_cast<int64_t>(i);
    }
  }
  return -1;
}

std::vector<SimdTarget> TargetsOfThisProcessor() {
  std::vector<SimdTarget> targets;
  for (const NamedSimdTarget& t : SimdTargetsUnderTest()) targets.push_back(t.target);
  return targets;
}

TEST(SoftenMaskTargets, EveryTargetGivesTheReferenceBits) {
  struct Size {
    int32_t width, height;
  };
  // Lines shorter than a vector, sizes off the 4- and 8-lane grids, one full-HD row band.
  const std::vector<Size> sizes = {{1, 1},  {1, 29}, {29, 1},  {3, 5},   {37, 11},
                                   {5, 64}, {8, 8},  {12, 20}, {23, 70}, {1920, 8}};
  const std::vector<Layout> layouts = {{"packed", 0, 0, false, false},
                                       {"padded", 3, 5, false, false},
                                       {"bottom-up", 2, 0, true, false},
                                       {"in place", 1, 0, false, true}};
  const std::vector<SimdTarget> targets = TargetsOfThisProcessor();
  uint32_t seed = 1;
  for (const Size& size : sizes) {
    const Plane mask = RandomMask(size.width, size.height, seed++);
    for (const double sigma : {0.5, 2.0, 14.142136}) {
      for (const int32_t direction : {kSoftenRows, kSoftenColumns, kSoftenRows | kSoftenColumns}) {
        const Plane expected = SoftenLineByLine(mask, sigma, direction, ReferenceLine);
        for (const Layout& layout : layouts) {
          for (size_t t = 0; t <= targets.size(); ++t) {
            const SimdTarget* target = t < targets.size() ? &targets[t] : nullptr;
            SCOPED_TRACE(testing::Message()
                         << size.width << "x" << size.height << ", sigma " << sigma
                         << ", direction " << direction << ", " << layout.name << ", target "
                         << (target ? static_cast<int>(*target) : -1));
            const Plane got = SoftenLaidOut(target, mask, layout, sigma, direction);
            const int64_t at = FirstDifference(got, expected);
            ASSERT_EQ(at, -1) << "got " << got.values[static_cast<size_t>(at)] << ", expected "
                              << expected.values[static_cast<size_t>(at)];
          }
        }
      }
    }
  }
}

// The separable sweep (rows, with the columns' forward half right behind them) and the blur in one
// plane (rows in place, then columns in strips, with its work cells or without) against the two
// passes run one after the other on the baseline, with the destination apart from the source or
// in its place, blur sizes that differ per direction and blur sizes of no blur.
TEST(SoftenMaskTargets, SeparableSweepGivesTheBitsOfTheTwoPasses) {
  struct Size {
    int32_t width, height;
  };
  // Widths below a vector, of whole strips, and of strips, vectors and columns left over; rows
  // too long for a work area on the stack, which the service lends.
  const std::vector<Size> sizes = {{1, 1},   {7, 9},   {8, 8},    {37, 29},
                                   {64, 17}, {128, 3}, {300, 45}, {21845, 9}};
  enum class Way { kApart, kInPlace, kOnePlane, kOnePlaneUnaided };
  const double nan = std::nan("");
  const std::vector<std::pair<double, double>> sigmas = {
      {2.0, 2.0}, {0.5, 14.142136}, {14.142136, 0.7}, {0.0, 3.0}, {3.0, 0.0}, {nan, 2.0}};
  std::vector<SimdTarget> targets = TargetsOfThisProcessor();
  uint32_t seed = 40;
  for (const Size& size : sizes) {
    const Plane mask = RandomMask(size.width, size.height, seed++);
    const int32_t stride = size.width + 3;
    const int32_t betweenStride = size.width + 1;
    const size_t cells = static_cast<size_t>(stride) * static_cast<size_t>(size.height);
    std::vector<float> laidOut(cells, 77.0f);
    for (int32_t y = 0; y < size.height; ++y) {
      std::copy_n(mask.values.begin() + static_cast<ptrdiff_t>(y) * size.width, size.width,
                  laidOut.begin() + static_cast<ptrdiff_t>(y) * stride);
    }
    for (const auto& [sigmaX, sigmaY] : sigmas) {
      std::vector<float> between(static_cast<size_t>(betweenStride) * size.height, -5.0f);
      std::vector<float> expected(cells, -55.0f);
      SoftenMaskOnTarget(SimdTarget::kBaseline, laidOut.data(), stride * 4, between.data(),
                         betweenStride * 4, size.width, size.height, sigmaX, kSoftenRows);
      SoftenMaskOnTarget(SimdTarget::kBaseline, between.data(), betweenStride * 4, expected.data(),
                         stride * 4, size.width, size.height, sigmaY, kSoftenColumns);
      for (size_t t = 0; t <= targets.size(); ++t) {
        for (const Way way : {Way::kApart, Way::kInPlace, Way::kOnePlane, Way::kOnePlaneUnaided}) {
          const bool inPlace = way != Way::kApart;
          SCOPED_TRACE(testing::Message()
                       << size.width << "x" << size.height << ", sigmas " << sigmaX << " " << sigmaY
                       << ", target " << (t < targets.size() ? int(targets[t]) : -1) << ", way "
                       << static_cast<int>(way));
          std::vector<float> source = laidOut;
          std::vector<float> separate(cells, -55.0f);
          std::vector<float>& destination = inPlace ? source : separate;
          std::vector<float> scratch(between.size(), -5.0f);
          std::vector<float> work(
              static_cast<size_t>(SoftenInPlaceWorkCells(size.width, size.height)), -7.0f);
          float* workCells = way == Way::kOnePlane ? work.data() : nullptr;
          if (way == Way::kOnePlane || way == Way::kOnePlaneUnaided) {
            if (t < targets.size()) {
              SoftenMaskInPlaceOnTarget(targets[t], source.data(), stride * 4, size.width,
                                        size.height, sigmaX, sigmaY, workCells);
            } else {
              SoftenMaskInPlace(source.data(), stride * 4, size.width, size.height, sigmaX, sigmaY,
                                workCells);
            }
          } else if (t < targets.size()) {
            SoftenMaskSeparableOnTarget(targets[t], source.data(), stride * 4, scratch.data(),
                                        betweenStride * 4, destination.data(), stride * 4,
                                        size.width, size.height, sigmaX, sigmaY);
          } else {
            SoftenMaskSeparable(source.data(), stride * 4, scratch.data(), betweenStride * 4,
                                destination.data(), stride * 4, size.width, size.height, sigmaX,
                                sigmaY);
          }
          for (int32_t y = 0; y < size.height; ++y) {
            for (int32_t x = 0; x < size.width; ++x) {
              const size_t i = static_cast<size_t>(y) * stride + static_cast<size_t>(x);
              ASSERT_EQ(std::bit_cast<uint32_t>(destination[i]),
                        std::bit_cast<uint32_t>(expected[i]))
                  << "at " << x << "," << y << ": " << destination[i] << ", expected "
                  << expected[i];
            }
          }
          if (!inPlace) {
            EXPECT_EQ(source, laidOut) << "the source changed";
          }
        }
      }
    }
  }
}

// Flushing a subnormal state to zero perturbs the rest of its decaying tail, so the samples that
// change are those below about 2^-100; everything the curve or the mask view can show is equal.
TEST(SoftenMaskSubnormals, FlushChangesOnlyValuesFarBelowAnyVisibleMask) {
  const float kBound = std::ldexp(1.0f, -96);
  for (const double sigma : {0.5, 0.7}) {
    // Short bursts of mask with long zero runs between them: every tail decays to nothing.
    Plane mask = RandomMask(300, 120, 99);
    for (int32_t y = 0; y < mask.height; ++y) {
      for (int32_t x = 0; x < mask.width; ++x) {
        if ((x % 100) >= 12 || (y % 60) >= 12) mask.at(x, y) = 0.0f;
      }
    }
    const Plane before = SoftenLineByLine(mask, sigma, 3, UnflushedLine);
    const Plane now = SoftenLaidOut(nullptr, mask, {"packed", 0, 0, false, false}, sigma, 3);
    int subnormalsBefore = 0;
    int changed = 0;
    for (size_t i = 0; i < now.values.size(); ++i) {
      const float a = before.values[i];
      const float b = now.values[i];
      if (std::fpclassify(a) == FP_SUBNORMAL) ++subnormalsBefore;
      ASSERT_NE(std::fpclassify(b), FP_SUBNORMAL) << "sample " << i;
      if (std::bit_cast<uint32_t>(a) != std::bit_cast<uint32_t>(b)) {
        ++changed;
        ASSERT_LT(std::fabs(a), kBound) << "sample " << i << " was " << a << ", now " << b;
        ASSERT_LT(std::fabs(b), kBound) << "sample " << i << " was " << a << ", now " << b;
      }
    }
    EXPECT_GT(subnormalsBefore, 0) << "sigma " << sigma << ": the mask never reached them";
    EXPECT_GT(changed, 0) << "sigma " << sigma;
  }
}

}  // namespace
