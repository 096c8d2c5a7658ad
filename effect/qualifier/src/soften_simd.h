// The soften filter's SIMD passes, one set per compiled target. Each lane runs one row or column
// through exactly the scalar recursions' operations in their order, so the bits are the same.
//
// The planes must not overlap: the forward results wait in the destination until the backward
// recursion adds to them. Each pass does the leading lines in whole vectors (rows in groups of
// one row per lane, columns a vector of adjacent columns at a time) and returns how many lines
// that is, leaving the last few to the line-by-line pass. SoftenColumns keeps two rows of backward
// results in backwardRows (2 x width cells, which the work area of 3L + 16 cells holds).
#pragma once

#include <cstdint>

#include "qualifier/soften_coefficients.h"

namespace soften_simd::N_SSE4 {
int32_t SoftenRows(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                   float* destination, int32_t destinationStride, int32_t width, int32_t height);
int32_t SoftenColumns(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                      float* destination, int32_t destinationStride, int32_t width, int32_t height,
                      float* backwardRows);
}  // namespace soften_simd::N_SSE4

namespace soften_simd::N_AVX2 {
int32_t SoftenRows(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                   float* destination, int32_t destinationStride, int32_t width, int32_t height);
int32_t SoftenColumns(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                      float* destination, int32_t destinationStride, int32_t width, int32_t height,
                      float* backwardRows);
}  // namespace soften_simd::N_AVX2
