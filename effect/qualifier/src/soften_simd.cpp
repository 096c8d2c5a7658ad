// The soften passes compiled once per SIMD target: rows as register-transposed tiles (one row per
// lane, the recursion running along the tile's columns; one group of rows goes forward while the
// group before it comes back), columns as a strip of adjacent columns the width of the plane,
// taken a row of vectors at a time (one column per lane, the recursion running down); in place,
// each group of rows keeping its transposed input tiles for its backward recursion, and columns a
// strip of four vectors at a time. No fused multiply-add: every lane rounds after each product and
// each sum, as the scalar recursions do.
// The passes run in the filter's flushing float mode, which gives no subnormal operand or result,
// so the scalar recursions' flush of each result has nothing to do here and is left out.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "soften_simd.cpp"
#include "soften_simd.h"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qualifier/soften_coefficients.h"
#include "soften_lines.h"

// Only the targets the dispatch calls are built; the baseline runs the line-by-line passes.
#if HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
HWY_BEFORE_NAMESPACE();
namespace soften_simd {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
// Row tiles are square and at most eight lanes wide: on AVX-512, tiles of sixteen were no faster
// (three of them would not fit its registers), so there the rows run on eight-lane vectors and
// only the column pass, which keeps no tile, takes the whole width.
using D = hn::CappedTag<float, 8>;
using V = hn::Vec<D>;
constexpr size_t kLanes = hn::MaxLanes(D());
static_assert(kLanes == 4 || kLanes == 8, "tiles are 4 x 4 or 8 x 8");
constexpr int32_t kTile = static_cast<int32_t>(kLanes);
using DC = hn::ScalableTag<float>;
using VC = hn::Vec<DC>;
constexpr int32_t kColumnLanes = static_cast<int32_t>(hn::MaxLanes(DC()));

// How far ahead along its rows the forward row pass asks for memory: a few cache lines.
constexpr int32_t kPrefetchCells = 256;

template <class DV>
struct CoefficientsOf {
  using VV = hn::Vec<DV>;
  VV p0, p1, m1, m2, d1, d2;
};
using Coefficients = CoefficientsOf<D>;
using ColumnCoefficients = CoefficientsOf<DC>;

template <class DV>
CoefficientsOf<DV> Broadcast(DV d, const SoftenCoefficients& k) {
  return {hn::Set(d, k.p0), hn::Set(d, k.p1), hn::Set(d, k.m1),
          hn::Set(d, k.m2), hn::Set(d, k.d1), hn::Set(d, k.d2)};
}

// f[i] = ((p1 x[i-1] + p0 x[i]) - d1 f[i-1]) - d2 f[i-2]
template <class DV, class VV>
HWY_INLINE VV ForwardStep(const CoefficientsOf<DV>& k, VV previousInput, VV input, VV previous,
                          VV beforePrevious) {
  return hn::Sub(
      hn::Sub(hn::Add(hn::Mul(k.p1, previousInput), hn::Mul(k.p0, input)), hn::Mul(k.d1, previous)),
      hn::Mul(k.d2, beforePrevious));
}

// g[i] = ((m2 x[i+2] + m1 x[i+1]) - d1 g[i+1]) - d2 g[i+2]
template <class DV, class VV>
HWY_INLINE VV BackwardStep(const CoefficientsOf<DV>& k, VV afterNextInput, VV nextInput, VV next,
                           VV afterNext) {
  return hn::Sub(hn::Sub(hn::Add(hn::Mul(k.m2, afterNextInput), hn::Mul(k.m1, nextInput)),
                         hn::Mul(k.d1, next)),
                 hn::Mul(k.d2, afterNext));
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
#pragma GCC unroll 8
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
#pragma GCC unroll 8
  for (size_t j = 0; j < kLanes; ++j) tile[j] = hn::LoadU(d, rows[j] + column);
  Transpose(tile);
}

HWY_INLINE void StoreTile(V* tile, int32_t column, float* const* rows) {
  const D d;
  Transpose(tile);
#pragma GCC unroll 8
  for (size_t j = 0; j < kLanes; ++j) hn::StoreU(tile[j], d, rows[j] + column);
}

// The forward results of a whole tile wait in the destination untransposed: column i of the tile
// goes where row i's cells of the tile lie, and comes back from there before being overwritten.
HWY_INLINE void StoreColumns(const V* tile, int32_t column, float* const* rows) {
  const D d;
#pragma GCC unroll 8
  for (size_t i = 0; i < kLanes; ++i) hn::StoreU(tile[i], d, rows[i] + column);
}

HWY_INLINE void LoadColumns(float* const* rows, int32_t column, V* tile) {
  const D d;
#pragma GCC unroll 8
  for (size_t i = 0; i < kLanes; ++i) tile[i] = hn::LoadU(d, rows[i] + column);
}

// One forward step at column i of a transposed tile, replacing the input by the output.
HWY_INLINE void ForwardColumn(const Coefficients& k, ForwardState& s, V* tile, int32_t i) {
  const V input = tile[i];
  const V out = ForwardStep(k, s.previousInput, input, s.previous, s.beforePrevious);
  s.previousInput = input;
  s.beforePrevious = s.previous;
  s.previous = out;
  tile[i] = out;
}

// Runs count steps of the forward recursion over a transposed tile.
HWY_INLINE void ForwardTile(const Coefficients& k, ForwardState& s, V* tile, int32_t count) {
#pragma GCC unroll 8
  for (int32_t i = 0; i < count; ++i) ForwardColumn(k, s, tile, i);
}

// One backward step at column i of a transposed input tile, adding to the forward tile's column.
HWY_INLINE void BackwardColumn(const Coefficients& k, BackwardState& s, const V* input, V* forward,
                               int32_t i) {
  const V out = BackwardStep(k, s.afterNextInput, s.nextInput, s.next, s.afterNext);
  s.afterNextInput = s.nextInput;
  s.nextInput = input[i];
  s.afterNext = s.next;
  s.next = out;
  forward[i] = hn::Add(forward[i], out);
}

// Runs the backward recursion over columns count-1 .. 0 of a transposed input tile and adds the
// forward tile, which then holds the output.
HWY_INLINE void BackwardTile(const Coefficients& k, BackwardState& s, const V* input, V* forward,
                             int32_t count) {
#pragma GCC unroll 8
  for (int32_t i = count - 1; i >= 0; --i) BackwardColumn(k, s, input, forward, i);
}

// One group of kLanes distinct rows, one per lane, and the state of its two recursions. The
// forward results wait in the destination rows. A group blurred in place keeps its input tiles,
// transposed, in inputTiles (a tile's kLanes vectors at kLanes cells per column), as its forward
// results overwrite the rows before its backward recursion reads the input again.
struct RowGroup {
  const float* source[kLanes];
  float* destination[kLanes];
  float* inputTiles;
  ForwardState forward;
  BackwardState backward;
};

HWY_INLINE float* KeptTileAt(float* inputTiles, int32_t column) {
  return inputTiles + static_cast<ptrdiff_t>(column) * kTile;
}

HWY_INLINE void KeepTile(const V* tile, float* cells) {
  const D d;
#pragma GCC unroll 8
  for (size_t i = 0; i < kLanes; ++i) hn::StoreU(tile[i], d, cells + i * kLanes);
}

HWY_INLINE void LoadKeptTile(const float* cells, V* tile) {
  const D d;
#pragma GCC unroll 8
  for (size_t i = 0; i < kLanes; ++i) tile[i] = hn::LoadU(d, cells + i * kLanes);
}

// The backward recursion's input tile at column: kept by the forward pass, or from the source.
template <bool kKeptInput>
HWY_INLINE void LoadBackwardInput(const RowGroup& group, int32_t column, V* tile) {
  if constexpr (kKeptInput) {
    LoadKeptTile(KeptTileAt(group.inputTiles, column), tile);
  } else {
    LoadTile(group.source, column, tile);
  }
}

// The forward recursion's input tile at column, kept where the group keeps it.
template <bool kKeptInput>
HWY_INLINE void LoadForwardInput(const RowGroup& group, int32_t column, V* tile) {
  LoadTile(group.source, column, tile);
  if constexpr (kKeptInput) KeepTile(tile, KeptTileAt(group.inputTiles, column));
}

void PointRowGroup(RowGroup& group, const float* source, int32_t sourceStride, float* destination,
                   int32_t destinationStride, int32_t firstRow) {
  const D d;
  for (size_t j = 0; j < kLanes; ++j) {
    const int32_t row = firstRow + static_cast<int32_t>(j);
    group.source[j] = SoftenRowAt(source, sourceStride, row);
    group.destination[j] = SoftenRowAt(destination, destinationStride, row);
  }
  group.inputTiles = nullptr;
  group.forward = {hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  group.backward = {hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
}

// A tile's rows are too many streams for the hardware prefetcher; each row's first touch comes
// from memory, and the destination's from a read for ownership.
HWY_INLINE void PrefetchAhead(const RowGroup& group, int32_t column, int32_t full) {
  if (column + kPrefetchCells >= full) return;
  for (size_t j = 0; j < kLanes; ++j) {
    __builtin_prefetch(group.source[j] + column + kPrefetchCells, 0);
    __builtin_prefetch(group.destination[j] + column + kPrefetchCells, 1);
  }
}

// The forward recursion of one group (ahead) runs beside the backward recursion of the group
// before it (behind), tile by tile in opposite directions: two independent recursions hide each
// other's latency, and the rows of the group behind are still in the cache. Either may be null.
// With kKeptInput both groups keep their input tiles.
template <bool kKeptInput>
void SoftenRowGroups(const Coefficients& k, RowGroup* ahead, RowGroup* behind, int32_t width) {
  const int32_t full = width - width % kTile;
  const int32_t rest = width - full;
  V forwardTile[kLanes];
  V backwardInput[kLanes];
  V backwardTile[kLanes];
  if (behind != nullptr && rest > 0) {
    if constexpr (kKeptInput) {
      LoadKeptTile(KeptTileAt(behind->inputTiles, full), backwardInput);
    } else {
      LoadPartialTile(behind->source, full, rest, backwardInput);
    }
    LoadPartialTile(behind->destination, full, rest, backwardTile);
    BackwardTile(k, behind->backward, backwardInput, backwardTile, rest);
    StorePartialTile(backwardTile, full, rest, behind->destination);
  }
  for (int32_t column = 0; column < full; column += kTile) {
    const int32_t backColumn = full - kTile - column;
    if (ahead != nullptr && behind != nullptr) {
      PrefetchAhead(*ahead, column, full);
      LoadForwardInput<kKeptInput>(*ahead, column, forwardTile);
      LoadBackwardInput<kKeptInput>(*behind, backColumn, backwardInput);
      LoadColumns(behind->destination, backColumn, backwardTile);
#pragma GCC unroll 8
      for (int32_t i = 0; i < kTile; ++i) {
        ForwardColumn(k, ahead->forward, forwardTile, i);
        BackwardColumn(k, behind->backward, backwardInput, backwardTile, kTile - 1 - i);
      }
      StoreColumns(forwardTile, column, ahead->destination);
      StoreTile(backwardTile, backColumn, behind->destination);
    } else if (ahead != nullptr) {
      PrefetchAhead(*ahead, column, full);
      LoadForwardInput<kKeptInput>(*ahead, column, forwardTile);
      ForwardTile(k, ahead->forward, forwardTile, kTile);
      StoreColumns(forwardTile, column, ahead->destination);
    } else if (behind != nullptr) {
      LoadBackwardInput<kKeptInput>(*behind, backColumn, backwardInput);
      LoadColumns(behind->destination, backColumn, backwardTile);
      BackwardTile(k, behind->backward, backwardInput, backwardTile, kTile);
      StoreTile(backwardTile, backColumn, behind->destination);
    }
  }
  if (ahead != nullptr && rest > 0) {
    LoadPartialTile(ahead->source, full, rest, forwardTile);
    if constexpr (kKeptInput) KeepTile(forwardTile, KeptTileAt(ahead->inputTiles, full));
    ForwardTile(k, ahead->forward, forwardTile, rest);
    StorePartialTile(forwardTile, full, rest, ahead->destination);
  }
}

// The row pass over whole groups of rows, each group going forward beside the backward pass of
// the one before; finished(firstRow, endRow) is called as each group's rows become final.
template <typename Finished>
int32_t SweepRowGroups(const Coefficients& k, const float* source, int32_t sourceStride,
                       float* destination, int32_t destinationStride, int32_t width, int32_t height,
                       Finished finished) {
  const int32_t groups = height / kTile;
  RowGroup pair[2];
  RowGroup* behind = nullptr;
  for (int32_t group = 0; group < groups; ++group) {
    RowGroup& ahead = pair[group & 1];
    PointRowGroup(ahead, source, sourceStride, destination, destinationStride, group * kTile);
    SoftenRowGroups<false>(k, &ahead, behind, width);
    if (behind != nullptr) finished((group - 1) * kTile, group * kTile);
    behind = &ahead;
  }
  if (behind != nullptr) {
    SoftenRowGroups<false>(k, nullptr, behind, width);
    finished((groups - 1) * kTile, groups * kTile);
  }
  return groups * kTile;
}

// The column pass a row at a time across the whole width, every vector of columns an independent
// recursion. The forward pass finds x[i-1] in the source and f[i-1], f[i-2] in the destination
// rows it wrote; rows [firstRow, endRow) follow the rows above them, which must be done.
void ForwardColumnRows(const ColumnCoefficients& k, const float* source, int32_t sourceStride,
                       float* destination, int32_t destinationStride, int32_t columns,
                       int32_t firstRow, int32_t endRow) {
  const DC d;
  const VC zero = hn::Zero(d);
  for (int32_t row = firstRow; row < endRow; ++row) {
    const float* in = SoftenRowAt(source, sourceStride, row);
    const float* inAbove = row >= 1 ? SoftenRowAt(source, sourceStride, row - 1) : nullptr;
    const float* fAbove = row >= 1 ? SoftenRowAt(destination, destinationStride, row - 1) : nullptr;
    const float* fTwoAbove =
        row >= 2 ? SoftenRowAt(destination, destinationStride, row - 2) : nullptr;
    float* out = SoftenRowAt(destination, destinationStride, row);
    for (int32_t c = 0; c < columns; c += kColumnLanes) {
      const VC previousInput = inAbove ? hn::LoadU(d, inAbove + c) : zero;
      const VC previous = fAbove ? hn::LoadU(d, fAbove + c) : zero;
      const VC beforePrevious = fTwoAbove ? hn::LoadU(d, fTwoAbove + c) : zero;
      hn::StoreU(ForwardStep(k, previousInput, hn::LoadU(d, in + c), previous, beforePrevious), d,
                 out + c);
    }
  }
}

// The backward pass, from the last row up, finds x[i+1], x[i+2] in the source and keeps g[i+1],
// g[i+2] in two rows of the work area, g[i] replacing g[i+2]; it adds g to the forward results.
// Each row is taken from its right end, so that the pass reads and writes its planes in one
// descending stream that the hardware prefetchers follow (22 % faster on a full-HD plane than
// rows from their left end, each of which starts a stream anew).
void BackwardColumnRows(const ColumnCoefficients& k, const float* source, int32_t sourceStride,
                        float* destination, int32_t destinationStride, int32_t columns,
                        int32_t height, float* backwardRows) {
  const DC d;
  const VC zero = hn::Zero(d);
  float* const parity[2] = {backwardRows, backwardRows + columns};
  for (int32_t c = 0; c < columns; c += kColumnLanes) {
    hn::StoreU(zero, d, parity[0] + c);
    hn::StoreU(zero, d, parity[1] + c);
  }
  for (int32_t row = height - 1; row >= 0; --row) {
    const float* inBelow = row + 1 < height ? SoftenRowAt(source, sourceStride, row + 1) : nullptr;
    const float* inTwoBelow =
        row + 2 < height ? SoftenRowAt(source, sourceStride, row + 2) : nullptr;
    float* next = parity[(row + 1) & 1];
    float* afterNext = parity[row & 1];
    float* out = SoftenRowAt(destination, destinationStride, row);
    for (int32_t c = columns - kColumnLanes; c >= 0; c -= kColumnLanes) {
      const VC nextInput = inBelow ? hn::LoadU(d, inBelow + c) : zero;
      const VC afterNextInput = inTwoBelow ? hn::LoadU(d, inTwoBelow + c) : zero;
      const VC g = BackwardStep(k, afterNextInput, nextInput, hn::LoadU(d, next + c),
                                hn::LoadU(d, afterNext + c));
      hn::StoreU(g, d, afterNext + c);
      hn::StoreU(hn::Add(hn::LoadU(d, out + c), g), d, out + c);
    }
  }
}

// The columns a vector at a time cover; the rest go line by line.
int32_t VectorColumns(int32_t width) { return width - width % kColumnLanes; }

// A group of rows of a plane blurred in place keeps its input tiles in one of two halves of the
// tile cells, groups alternating between them, so the group behind keeps its tiles while the one
// ahead fills the other half.
void PointRowGroupInPlace(RowGroup& group, float* plane, int32_t stride, int32_t firstRow,
                          float* inputTiles) {
  const D d;
  for (size_t j = 0; j < kLanes; ++j) {
    float* row = SoftenRowAt(plane, stride, firstRow + static_cast<int32_t>(j));
    group.source[j] = row;
    group.destination[j] = row;
  }
  group.inputTiles = inputTiles;
  group.forward = {hn::Zero(d), hn::Zero(d), hn::Zero(d)};
  group.backward = {hn::Zero(d), hn::Zero(d), hn::Zero(d), hn::Zero(d)};
}

// Vectors of adjacent columns a strip takes side by side: independent recursions that hide each
// other's latency, one run down and one up the strip.
constexpr int32_t kStripVectors = kSoftenStripColumnsMax / kSoftenColumnLanesMax;
static_assert(kColumnLanes <= kSoftenColumnLanesMax);

// Both halves of the column pass over kVectors vectors of columns from column, in place: the
// forward results wait in strip (one row of kVectors vectors per plane row), and the backward half
// keeps x[i+1] and x[i+2] as it reads each row before writing it; the same steps, in the same
// order, as ForwardColumnRows and BackwardColumnRows.
template <int32_t kVectors>
void SoftenColumnStrip(const ColumnCoefficients& k, float* plane, int32_t stride, int32_t column,
                       int32_t height, float* strip) {
  const DC d;
  const VC zero = hn::Zero(d);
  VC previousInput[kVectors], previous[kVectors], beforePrevious[kVectors];
#pragma GCC unroll 4
  for (int32_t v = 0; v < kVectors; ++v) previousInput[v] = previous[v] = beforePrevious[v] = zero;
  for (int32_t row = 0; row < height; ++row) {
    const float* in = SoftenRowAt(plane, stride, row) + column;
    float* forward = strip + static_cast<ptrdiff_t>(row) * kVectors * kColumnLanes;
#pragma GCC unroll 4
    for (int32_t v = 0; v < kVectors; ++v) {
      const VC input = hn::LoadU(d, in + v * kColumnLanes);
      const VC f = ForwardStep(k, previousInput[v], input, previous[v], beforePrevious[v]);
      hn::Store(f, d, forward + v * kColumnLanes);
      previousInput[v] = input;
      beforePrevious[v] = previous[v];
      previous[v] = f;
    }
  }
  VC nextInput[kVectors], afterNextInput[kVectors], next[kVectors], afterNext[kVectors];
#pragma GCC unroll 4
  for (int32_t v = 0; v < kVectors; ++v) {
    nextInput[v] = afterNextInput[v] = next[v] = afterNext[v] = zero;
  }
  for (int32_t row = height - 1; row >= 0; --row) {
    float* out = SoftenRowAt(plane, stride, row) + column;
    const float* forward = strip + static_cast<ptrdiff_t>(row) * kVectors * kColumnLanes;
#pragma GCC unroll 4
    for (int32_t v = 0; v < kVectors; ++v) {
      const VC input = hn::LoadU(d, out + v * kColumnLanes);
      const VC g = BackwardStep(k, afterNextInput[v], nextInput[v], next[v], afterNext[v]);
      hn::StoreU(hn::Add(hn::Load(d, forward + v * kColumnLanes), g), d, out + v * kColumnLanes);
      afterNextInput[v] = nextInput[v];
      nextInput[v] = input;
      afterNext[v] = next[v];
      next[v] = g;
    }
  }
}

}  // namespace

int32_t SoftenRowsInPlace(const SoftenCoefficients& coefficients, float* plane, int32_t stride,
                          int32_t width, int32_t height, float* inputTiles) {
  const Coefficients k = Broadcast(D(), coefficients);
  const int32_t groups = height / kTile;
  // A partial tile at the end of the rows is kept whole.
  const size_t groupCells = static_cast<size_t>(kTile) * static_cast<size_t>(width + kTile);
  RowGroup pair[2];
  RowGroup* behind = nullptr;
  for (int32_t group = 0; group < groups; ++group) {
    RowGroup& ahead = pair[group & 1];
    PointRowGroupInPlace(ahead, plane, stride, group * kTile,
                         inputTiles + static_cast<size_t>(group & 1) * groupCells);
    SoftenRowGroups<true>(k, &ahead, behind, width);
    behind = &ahead;
  }
  if (behind != nullptr) SoftenRowGroups<true>(k, nullptr, behind, width);
  return groups * kTile;
}

int32_t SoftenColumnsInPlace(const SoftenCoefficients& coefficients, float* plane, int32_t stride,
                             int32_t width, int32_t height, float* stripCells) {
  const ColumnCoefficients k = Broadcast(DC(), coefficients);
  const int32_t columns = VectorColumns(width);
  constexpr int32_t kStripColumns = kStripVectors * kColumnLanes;
  int32_t column = 0;
  for (; column + kStripColumns <= columns; column += kStripColumns) {
    SoftenColumnStrip<kStripVectors>(k, plane, stride, column, height, stripCells);
  }
  for (; column < columns; column += kColumnLanes) {
    SoftenColumnStrip<1>(k, plane, stride, column, height, stripCells);
  }
  return columns;
}

int32_t SoftenRows(const SoftenCoefficients& coefficients, const float* source,
                   int32_t sourceStride, float* destination, int32_t destinationStride,
                   int32_t width, int32_t height) {
  return SweepRowGroups(Broadcast(D(), coefficients), source, sourceStride, destination,
                        destinationStride, width, height, [](int32_t, int32_t) {});
}

int32_t SoftenRowsThenColumnsForward(const SoftenCoefficients& rowCoefficients,
                                     const SoftenCoefficients& columnCoefficients,
                                     const float* source, int32_t sourceStride, float* between,
                                     int32_t betweenStride, float* destination,
                                     int32_t destinationStride, int32_t width, int32_t height) {
  const ColumnCoefficients columnK = Broadcast(DC(), columnCoefficients);
  const int32_t columns = VectorColumns(width);
  // A group's source rows are all read by the time it is final, so the column pass may write
  // the destination there even where it is the source.
  return SweepRowGroups(Broadcast(D(), rowCoefficients), source, sourceStride, between,
                        betweenStride, width, height, [&](int32_t firstRow, int32_t endRow) {
                          ForwardColumnRows(columnK, between, betweenStride, destination,
                                            destinationStride, columns, firstRow, endRow);
                        });
}

void SoftenColumnsForward(const SoftenCoefficients& coefficients, const float* source,
                          int32_t sourceStride, float* destination, int32_t destinationStride,
                          int32_t width, int32_t firstRow, int32_t endRow) {
  const int32_t columns = VectorColumns(width);
  if (columns == 0) return;
  ForwardColumnRows(Broadcast(DC(), coefficients), source, sourceStride, destination,
                    destinationStride, columns, firstRow, endRow);
}

int32_t SoftenColumnsBackward(const SoftenCoefficients& coefficients, const float* source,
                              int32_t sourceStride, float* destination, int32_t destinationStride,
                              int32_t width, int32_t height, float* backwardRows) {
  const int32_t columns = VectorColumns(width);
  if (columns > 0) {
    BackwardColumnRows(Broadcast(DC(), coefficients), source, sourceStride, destination,
                       destinationStride, columns, height, backwardRows);
  }
  return columns;
}

}  // namespace HWY_NAMESPACE
}  // namespace soften_simd
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE

const SoftenSimdPasses* SoftenSimdPassesFor(SimdTarget target) {
#if defined(__x86_64__)
  static constexpr SoftenSimdPasses kAvx2{&soften_simd::N_AVX2::SoftenRows,
                                          &soften_simd::N_AVX2::SoftenRowsThenColumnsForward,
                                          &soften_simd::N_AVX2::SoftenColumnsForward,
                                          &soften_simd::N_AVX2::SoftenColumnsBackward,
                                          &soften_simd::N_AVX2::SoftenRowsInPlace,
                                          &soften_simd::N_AVX2::SoftenColumnsInPlace};
#if HWY_TARGETS & HWY_AVX3
  static constexpr SoftenSimdPasses kAvx512{&soften_simd::N_AVX3::SoftenRows,
                                            &soften_simd::N_AVX3::SoftenRowsThenColumnsForward,
                                            &soften_simd::N_AVX3::SoftenColumnsForward,
                                            &soften_simd::N_AVX3::SoftenColumnsBackward,
                                            &soften_simd::N_AVX3::SoftenRowsInPlace,
                                            &soften_simd::N_AVX3::SoftenColumnsInPlace};
  if (target == SimdTarget::kAvx512) return &kAvx512;
#endif
  static constexpr SoftenSimdPasses kSse4{&soften_simd::N_SSE4::SoftenRows,
                                          &soften_simd::N_SSE4::SoftenRowsThenColumnsForward,
                                          &soften_simd::N_SSE4::SoftenColumnsForward,
                                          &soften_simd::N_SSE4::SoftenColumnsBackward,
                                          &soften_simd::N_SSE4::SoftenRowsInPlace,
                                          &soften_simd::N_SSE4::SoftenColumnsInPlace};
  if (target == SimdTarget::kAvx2) return &kAvx2;
  if (target == SimdTarget::kSse4) return &kSse4;
#endif
  static_cast<void>(target);
  return nullptr;
}

#endif
