// The soften filter's SIMD passes, one set per compiled target. Each lane runs one row or column
// through exactly the scalar recursions' operations in their order, so the bits are the same.
//
// The planes must not overlap, except in the passes made for working in place: the forward
// results wait in the destination until the backward recursion adds to them. Each pass does the
// leading lines in whole vectors (rows in groups of one row per lane, columns a vector of adjacent
// columns at a time) and returns how many lines that is, leaving the last few to the line-by-line
// pass.
//
// The column pass comes in its two halves, so that a separable blur can run the forward half on
// each group of rows as soon as the row pass has finished it, while its rows are in the cache.
// The backward half keeps two rows of backward results in backwardRows (2 x width cells, which
// the work area of 3L + 16 cells holds).
#pragma once

#include <simd/simd_target.h>

#include <cstdint>

#include "qualifier/soften_coefficients.h"

// The most rows a row group holds and the most columns a vector or a column strip takes, on any
// target: the in-place passes' work cells are sized by them.
inline constexpr int32_t kSoftenGroupRowsMax = 8;
inline constexpr int32_t kSoftenColumnLanesMax = 16;
inline constexpr int32_t kSoftenStripColumnsMax = 4 * kSoftenColumnLanesMax;

struct SoftenSimdPasses {
  // The rows of source into destination; returns the rows done.
  int32_t (*rows)(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                  float* destination, int32_t destinationStride, int32_t width, int32_t height);
  // The rows of source into between (whole groups, returned as above), and the columns' forward
  // half from between into destination over those rows. The destination may be the source
  // plane, as each source row is read before the column pass writes there; between must overlap
  // neither.
  int32_t (*rowsThenColumnsForward)(const SoftenCoefficients& rowK,
                                    const SoftenCoefficients& columnK, const float* source,
                                    int32_t sourceStride, float* between, int32_t betweenStride,
                                    float* destination, int32_t destinationStride, int32_t width,
                                    int32_t height);
  // The columns' forward half over rows [firstRow, endRow), the rows above them done.
  void (*columnsForward)(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                         float* destination, int32_t destinationStride, int32_t width,
                         int32_t firstRow, int32_t endRow);
  // The columns' backward half over the whole height; returns the columns done.
  int32_t (*columnsBackward)(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                             float* destination, int32_t destinationStride, int32_t width,
                             int32_t height, float* backwardRows);
  // The rows of plane in place (whole groups, returned as above), each group's input tiles kept
  // in inputTiles (2 x kSoftenGroupRowsMax x (width + kSoftenGroupRowsMax) cells) for its
  // backward recursion.
  int32_t (*rowsInPlace)(const SoftenCoefficients& k, float* plane, int32_t stride, int32_t width,
                         int32_t height, float* inputTiles);
  // Both halves of the column pass in place, a strip of adjacent columns at a time, its forward
  // results held in stripCells (height x kSoftenStripColumnsMax cells, on a 64-byte boundary);
  // returns the columns done.
  int32_t (*columnsInPlace)(const SoftenCoefficients& k, float* plane, int32_t stride,
                            int32_t width, int32_t height, float* stripCells);
};

// The passes compiled for target, or null for the baseline, which runs the line-by-line passes.
const SoftenSimdPasses* SoftenSimdPassesFor(SimdTarget target);
