// The soften passes compiled once per SIMD target: rows as register-transposed tiles (one row per
// lane, the recursion running along the tile's columns), columns as strips of adjacent columns
// (one column per lane, the recursion running down the strip). No fused multiply-add: every lane
// rounds after each product and each sum, as the scalar recursions do.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "soften_simd.cpp"
#include "soften_simd.h"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qualifier/soften_coefficients.h"
#include "soften_lines.h"
#include "soften_subnormal_flush.h"

// Only the targets the dispatch calls are built; the baseline runs the line-by-line passes.
#if HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2
HWY_BEFORE_NAMESPACE();
namespace soften_simd {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using D = hn::ScalableTag<float>;
using V = hn::Vec<D>;
constexpr size_t kLanes = hn::MaxLanes(D());
static_assert(kLanes == 4 || kLanes == 8, "tiles are 4 x 4 or 8 x 8");
constexpr int32_t kTile = static_cast<int32_t>(kLanes);

// Independent lines in flight at once, so that one recursion's latency hides another's.
constexpr size_t kGroups = 2;

struct Coefficients {
  V p0, p1, m1, m2, d1, d2;
  V smallestNormal, magnitude;
};

Coefficients Broadcast(const SoftenCoefficients& k) {
  const D d;
  return {hn::Set(d, k.p0),
          hn::Set(d, k.p1),
          hn::Set(d, k.m1),
          hn::Set(d, k.m2),
          hn::Set(d, k.d1),
          hn::Set(d, k.d2),
          hn::BitCast(d, hn::Set(hn::RebindToUnsigned<D>(), kSoftenSmallestNormalBits)),
          hn::BitCast(d, hn::Set(hn::RebindToUnsigned<D>(), kSoftenMagnitudeBits))};
}

// A subnormal lane keeps only its sign bit; NaN compares false and passes.
HWY_INLINE V Flush(const Coefficients& k, V v) {
  const D d;
  const V tiny = hn::VecFromMask(d, hn::Lt(hn::Abs(v), k.smallestNormal));
  return hn::AndNot(hn::And(tiny, k.magnitude), v);
}

// f[i] = ((p1 x[i-1] + p0 x[i]) - d1 f[i-1]) - d2 f[i-2]
HWY_INLINE V ForwardStep(const Coefficients& k, V previousInput, V input, V previous,
                         V beforePrevious) {
  return Flush(k, hn::Sub(hn::Sub(hn::Add(hn::Mul(k.p1, previousInput), hn::Mul(k.p0, input)),
                                  hn::Mul(k.d1, previous)),
                          hn::Mul(k.d2, beforePrevious)));
}

// g[i] = ((m2 x[i+2] + m1 x[i+1]) - d1 g[i+1]) - d2 g[i+2]
HWY_INLINE V BackwardStep(const Coefficients& k, V afterNextInput, V nextInput, V next,
                          V afterNext) {
  return Flush(k, hn::Sub(hn::Sub(hn::Add(hn::Mul(k.m2, afterNextInput), hn::Mul(k.m1, nextInput)),
                                  hn::Mul(k.d1, next)),
                          hn::Mul(k.d2, afterNext)));
}

// Transposes four rows into four columns within each 128-bit block.
HWY_INLINE void TransposeBlocks4(V& r0, V& r1, V& r2, V& r3) {
  const D d;
  const hn::Repartition<uint64_t, D> d64;
  const V t0 = hn::InterleaveLower(d, r0, r1);
  const V t1 = hn::InterleaveLower(d, r2, r3);
  const V t2 = hn::InterleaveUpper(d, r0, r1);
  const V t3 = hn::InterleaveUpper(d, r2, r3);
  r0 = hn::BitCast(d, hn::InterleaveLower(d64, hn::BitCast(d64, t0), hn::BitCast(d64, t1)));
  r1 = hn::BitCast(d, hn::InterleaveUpper(d64, hn::BitCast(d64, t0), hn::BitCast(d64, t1)));
  r2 = hn::BitCast(d, hn::InterleaveLower(d64, hn::BitCast(d64, t2), hn::BitCast(d64, t3)));
  r3 = hn::BitCast(d, hn::InterleaveUpper(d64, hn::BitCast(d64, t2), hn::BitCast(d64, t3)));
}

// tile[j] holds row j of a square tile; afterwards tile[i] holds column i.
HWY_INLINE void Transpose(V* tile) {
  TransposeBlocks4(tile[0], tile[1], tile[2], tile[3]);
  if constexpr (kLanes == 8) {
    const D d;
    TransposeBlocks4(tile[4], tile[5], tile[6], tile[7]);
    for (size_t i = 0; i < 4; ++i) {
      const V low = tile[i];
      const V high = tile[i + 4];
      tile[i] = hn::ConcatLowerLower(d, high, low);
      tile[i + 4] = hn::ConcatUpperUpper(d, high, low);
    }
  }
}

// The recursion state of one tile row group: kLanes rows, one per lane.
struct ForwardState {
  V previousInput, previous, beforePrevious;
};

struct BackwardState {
  V nextInput, afterNextInput, next, afterNext;
};

// Loads count (<= kLanes) columns of each row from column into a transposed tile, zero beyond.
HWY_INLINE void LoadPartialTile(const float* const* rows, int32_t column, int32_t count, V* tile) {
  const D d;
  HWY_ALIGN float cells[kLanes * kLanes] = {};
  for (size_t j = 0; j < kLanes; ++j) {
    std::memcpy(cells + j * kLanes, rows[j] + column, static_cast<size_t>(count) * sizeof(float));
  }
  for (size_t j = 0; j < kLanes; ++j) tile[j] = hn::Load(d, cells + j * kLanes);
  Transpose(tile);
}

HWY_INLINE void StorePartialTile(V* tile, int32_t column, int32_t count, float* const* rows) {
  const D d;
  HWY_ALIGN float cells[kLanes * kLanes];
  Transpose(tile);
  for (size_t j = 0; j < kLanes; ++j) hn::Store(tile[j], d, cells + j * kLanes);
  for (size_t j = 0; j < kLanes; ++j) {
    std::memcpy(rows[j] + column, cells + j * kLanes, static_cast<size_t>(count) * sizeof(float));
  }
}

HWY_INLINE void LoadTile(const float* const* rows, int32_t column, V* tile) {
  const D d;
  for (size_t j = 0; j < kLanes; ++j) tile[j] = hn::LoadU(d, rows[j] + column);
  Transpose(tile);
}

HWY_INLINE void StoreTile(V* tile, int32_t column, float* const* rows) {
  const D d;
  Transpose(tile);
  for (size_t j = 0; j < kLanes; ++j) hn::StoreU(tile[j], d, rows[j] + column);
}

// Runs count steps of the forward recursion over a transposed tile, replacing inputs by outputs.
HWY_INLINE void ForwardTile(const Coefficients& k, ForwardState& s, V* tile, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const V out = ForwardStep(k, s.previousInput, tile[i], s.previous, s.beforePrevious);
    s.previousInput = tile[i];
    s.beforePrevious = s.previous;
    s.previous = out;
    tile[i] = out;
  }
}

// Runs the backward recursion over columns count-1 .. 0 of a transposed input tile and adds the
// forward tile, which then holds the output.
HWY_INLINE void BackwardTile(const Coefficients& k, BackwardState& s, const V* input, V* forward,
                             int32_t count) {
  for (int32_t i = count - 1; i >= 0; --i) {
    const V out = BackwardStep(k, s.afterNextInput, s.nextInput, s.next, s.afterNext);
    s.afterNextInput = s.nextInput;
    s.nextInput = input[i];
    s.afterNext = s.next;
    s.next = out;
    forward[i] = Flush(k, hn::Add(forward[i], out));
  }
}

// Groups rows of kLanes each, forward results held in the destination rows. A row may appear in
// several lanes of one group (to fill the last group): every lane then computes the same values,
// and each tile is read whole before it is written.
template <size_t Groups>
void SoftenRowGroups(const Coefficients& k, const float* const* source, float* const* destination,
                     int32_t width) {
  const D d;
  const int32_t full = width - width % kTile;
  const int32_t rest = width - full;

  ForwardState forward[Groups];
  for (ForwardState& s : forward) s = {hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  for (int32_t column = 0; column < full; column += kTile) {
    for (size_t g = 0; g < Groups; ++g) {
      V tile[kLanes];
      LoadTile(source + g * kLanes, column, tile);
      ForwardTile(k, forward[g], tile, kTile);
      StoreTile(tile, column, destination + g * kLanes);
    }
  }
  if (rest > 0) {
    for (size_t g = 0; g < Groups; ++g) {
      V tile[kLanes];
      LoadPartialTile(source + g * kLanes, full, rest, tile);
      ForwardTile(k, forward[g], tile, rest);
      StorePartialTile(tile, full, rest, destination + g * kLanes);
    }
  }

  BackwardState backward[Groups];
  for (BackwardState& s : backward) s = {hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  if (rest > 0) {
    for (size_t g = 0; g < Groups; ++g) {
      V input[kLanes];
      V tile[kLanes];
      LoadPartialTile(source + g * kLanes, full, rest, input);
      LoadPartialTile(destination + g * kLanes, full, rest, tile);
      BackwardTile(k, backward[g], input, tile, rest);
      StorePartialTile(tile, full, rest, destination + g * kLanes);
    }
  }
  for (int32_t column = full - kTile; column >= 0; column -= kTile) {
    for (size_t g = 0; g < Groups; ++g) {
      V input[kLanes];
      V tile[kLanes];
      LoadTile(source + g * kLanes, column, input);
      LoadTile(destination + g * kLanes, column, tile);
      BackwardTile(k, backward[g], input, tile, kTile);
      StoreTile(tile, column, destination + g * kLanes);
    }
  }
}

// One strip of Groups x kLanes adjacent columns from column: forward down, backward up.
template <size_t Groups>
void SoftenColumnStrip(const Coefficients& k, const float* source, int32_t sourceStride,
                       float* destination, int32_t destinationStride, int32_t column,
                       int32_t height) {
  const D d;
  ForwardState forward[Groups];
  for (ForwardState& s : forward) s = {hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  for (int32_t row = 0; row < height; ++row) {
    const float* in = SoftenRowAt(source, sourceStride, row) + column;
    float* out = SoftenRowAt(destination, destinationStride, row) + column;
    for (size_t g = 0; g < Groups; ++g) {
      ForwardState& s = forward[g];
      const V input = hn::LoadU(d, in + g * kLanes);
      const V f = ForwardStep(k, s.previousInput, input, s.previous, s.beforePrevious);
      s.previousInput = input;
      s.beforePrevious = s.previous;
      s.previous = f;
      hn::StoreU(f, d, out + g * kLanes);
    }
  }

  BackwardState backward[Groups];
  for (BackwardState& s : backward) s = {hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  for (int32_t row = height - 1; row >= 0; --row) {
    const float* in = SoftenRowAt(source, sourceStride, row) + column;
    float* out = SoftenRowAt(destination, destinationStride, row) + column;
    for (size_t g = 0; g < Groups; ++g) {
      BackwardState& s = backward[g];
      const V g0 = BackwardStep(k, s.afterNextInput, s.nextInput, s.next, s.afterNext);
      s.afterNextInput = s.nextInput;
      s.nextInput = hn::LoadU(d, in + g * kLanes);
      s.afterNext = s.next;
      s.next = g0;
      hn::StoreU(Flush(k, hn::Add(hn::LoadU(d, out + g * kLanes), g0)), d, out + g * kLanes);
    }
  }
}

}  // namespace

void SoftenRows(const SoftenCoefficients& coefficients, const float* source, int32_t sourceStride,
                float* destination, int32_t destinationStride, int32_t width, int32_t height) {
  const Coefficients k = Broadcast(coefficients);
  const float* sourceRows[kGroups * kLanes];
  float* destinationRows[kGroups * kLanes];
  int32_t row = 0;
  for (; row + static_cast<int32_t>(kGroups * kLanes) <= height;
       row += static_cast<int32_t>(kGroups * kLanes)) {
    for (size_t j = 0; j < kGroups * kLanes; ++j) {
      sourceRows[j] = SoftenRowAt(source, sourceStride, row + static_cast<int32_t>(j));
      destinationRows[j] =
          SoftenRowAt(destination, destinationStride, row + static_cast<int32_t>(j));
    }
    SoftenRowGroups<kGroups>(k, sourceRows, destinationRows, width);
  }
  // The last rows one group at a time, the final row repeated in the spare lanes.
  for (; row < height; row += kTile) {
    for (size_t j = 0; j < kLanes; ++j) {
      const int32_t r = std::min(row + static_cast<int32_t>(j), height - 1);
      sourceRows[j] = SoftenRowAt(source, sourceStride, r);
      destinationRows[j] = SoftenRowAt(destination, destinationStride, r);
    }
    SoftenRowGroups<1>(k, sourceRows, destinationRows, width);
  }
}

int32_t SoftenColumns(const SoftenCoefficients& coefficients, const float* source,
                      int32_t sourceStride, float* destination, int32_t destinationStride,
                      int32_t width, int32_t height) {
  if (width < kTile) return 0;
  const Coefficients k = Broadcast(coefficients);
  constexpr int32_t kStrip = static_cast<int32_t>(kGroups * kLanes);
  int32_t column = 0;
  for (; column + kStrip <= width; column += kStrip) {
    SoftenColumnStrip<kGroups>(k, source, sourceStride, destination, destinationStride, column,
                               height);
  }
  for (; column + kTile <= width; column += kTile) {
    SoftenColumnStrip<1>(k, source, sourceStride, destination, destinationStride, column, height);
  }
  // The last columns as one strip ending at the edge: the columns it repeats come out the same,
  // since the source is not the destination.
  if (column < width) {
    SoftenColumnStrip<1>(k, source, sourceStride, destination, destinationStride, width - kTile,
                         height);
  }
  return width;
}

}  // namespace HWY_NAMESPACE
}  // namespace soften_simd
HWY_AFTER_NAMESPACE();
#endif
