// The soften filter's SIMD passes, one set per compiled target. Each lane runs one row or column
// through exactly the scalar recursions' operations in their order, so the bits are the same.
//
// The planes must not overlap: the forward results wait in the destination until the backward
// recursion adds to them. Each pass does the leading lines in whole vectors (rows in groups of
// one row per lane, columns a vector of adjacent columns at a time) and returns how many lines
// that is, leaving the last few to the line-by-line pass. SoftenColumns keeps two rows of backward
// results in backwardRows (2 x width cells, which the work area of 3L + 16 cells holds).
//
// The column pass also comes in its two halves, so that a separable blur can run the forward half
// on each group of rows as soon as the row pass has finished it, while its rows are in the cache:
// SoftenRowsThenColumnsForward blurs the rows of source into between (whole groups, returned as
// above) and runs the column forward recursion from between into destination over those rows;
// SoftenColumnsForward continues it over further rows, SoftenColumnsBackward completes it (and
// returns the columns done). The destination may be the source plane, as each source row is read
// before the column pass writes there; between must overlap neither.
#pragma once

#include <cstdint>

#include "qualifier/soften_coefficients.h"

namespace soften_simd::N_SSE4 {
int32_t SoftenRows(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                   float* destination, int32_t destinationStride, int32_t width, int32_t height);
int32_t SoftenColumns(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                      float* destination, int32_t destinationStride, int32_t width, int32_t height,
                      float* backwardRows);
int32_t SoftenRowsThenColumnsForward(const SoftenCoefficients& rowK,
                                     const SoftenCoefficients& columnK, const float* source,
                                     int32_t sourceStride, float* between, int32_t betweenStride,
                                     float* destination, int32_t destinationStride, int32_t width,
                                     int32_t height);
void SoftenColumnsForward(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                          float* destination, int32_t destinationStride, int32_t width,
                          int32_t firstRow, int32_t endRow);
int32_t SoftenColumnsBackward(const SoftenCoefficients& k, const float* source,
                              int32_t sourceStride, float* destination, int32_t destinationStride,
                              int32_t width, int32_t height, float* backwardRows);
}  // namespace soften_simd::N_SSE4

namespace soften_simd::N_AVX2 {
int32_t SoftenRows(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                   float* destination, int32_t destinationStride, int32_t width, int32_t height);
int32_t SoftenColumns(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                      float* destination, int32_t destinationStride, int32_t width, int32_t height,
                      float* backwardRows);
int32_t SoftenRowsThenColumnsForward(const SoftenCoefficients& rowK,
                                     const SoftenCoefficients& columnK, const float* source,
                                     int32_t sourceStride, float* between, int32_t betweenStride,
                                     float* destination, int32_t destinationStride, int32_t width,
                                     int32_t height);
void SoftenColumnsForward(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                          float* destination, int32_t destinationStride, int32_t width,
                          int32_t firstRow, int32_t endRow);
int32_t SoftenColumnsBackward(const SoftenCoefficients& k, const float* source,
                              int32_t sourceStride, float* destination, int32_t destinationStride,
                              int32_t width, int32_t height, float* backwardRows);
}  // namespace soften_simd::N_AVX2
