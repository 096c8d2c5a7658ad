// The soften filter's SIMD passes, one set per compiled target. Each lane runs one row or column
// through exactly the scalar recursions' operations in their order, so the bits are the same.
//
// The planes must not overlap: the forward results wait in the destination until the backward
// recursion adds to them. SoftenRows takes any width and height of at least 1; SoftenColumns
// returns how many leading columns it did, leaving a plane narrower than one vector to the
// line-by-line pass.
#pragma once

#include <cstdint>

#include "qualifier/soften_coefficients.h"

namespace soften_simd::N_SSE4 {
void SoftenRows(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                float* destination, int32_t destinationStride, int32_t width, int32_t height);
int32_t SoftenColumns(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                      float* destination, int32_t destinationStride, int32_t width, int32_t height);
}  // namespace soften_simd::N_SSE4

namespace soften_simd::N_AVX2 {
void SoftenRows(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                float* destination, int32_t destinationStride, int32_t width, int32_t height);
int32_t SoftenColumns(const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                      float* destination, int32_t destinationStride, int32_t width, int32_t height);
}  // namespace soften_simd::N_AVX2
