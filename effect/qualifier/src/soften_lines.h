// The soften filter's line-by-line passes over its work area of 3L + 16 cells: the reference the
// SIMD passes reproduce, and the path for the baseline processor and in-place passes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qualifier/soften_coefficients.h"

// Zero cells on either side of the lines: two history cells are read, four are kept.
inline constexpr int64_t kSoftenGuardCells = 4;

inline int64_t SoftenWorkAreaCells(int64_t longestLine) { return 3 * longestLine + 16; }

// The three lines of one work area, each with zero cells where the recursions look beyond it.
struct SoftenLines {
  float* forward;   // cells 4 .. L+3, after four zero cells
  float* backward;  // cells L+4 .. 2L+3
  float* input;     // cells 2L+8 .., after four zero cells at 2L+4 .. 2L+7
};

SoftenLines LayOutSoftenLines(float* cells, int64_t longestLine);

inline const float* SoftenRowAt(const float* plane, int32_t stride, int32_t row) {
  return reinterpret_cast<const float*>(reinterpret_cast<const char*>(plane) +
                                        static_cast<ptrdiff_t>(row) * stride);
}

inline float* SoftenRowAt(float* plane, int32_t stride, int32_t row) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(plane) +
                                  static_cast<ptrdiff_t>(row) * stride);
}

// Each row is copied into the input line first, so source and destination may be the same plane.
void SoftenRowsLineByLine(const SoftenLines& lines, const SoftenCoefficients& k,
                          const float* source, int32_t sourceStride, float* destination,
                          int32_t destinationStride, int32_t width, int32_t height);

// Each column of the range [firstColumn, endColumn) is gathered into the input line, so the
// recursions see the same memory layout as for rows; source and destination may be the same plane.
void SoftenColumnsLineByLine(const SoftenLines& lines, const SoftenCoefficients& k,
                             const float* source, int32_t sourceStride, float* destination,
                             int32_t destinationStride, int32_t firstColumn, int32_t endColumn,
                             int32_t height);
