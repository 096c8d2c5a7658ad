// The mask soften pass: Deriche's recursive Gaussian along rows and/or columns of a float plane,
// zero outside the plane, or a plain copy when there is nothing to blur.
#include "qualifier/soften_mask.h"

#include <vxfx/vxfx_pixel_service.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "qualifier/add_filter_lines.h"
#include "qualifier/apply_anti_causal_filter.h"
#include "qualifier/apply_causal_filter.h"
#include "qualifier/soften_coefficients.h"
#include "host_services/scoped_transient_block.h"

namespace {

// Work areas up to this size live on the stack; larger ones are borrowed from the service.
constexpr int64_t kStackWorkAreaBytes = 262144;
constexpr int64_t kStackWorkAreaCells = kStackWorkAreaBytes / static_cast<int64_t>(sizeof(float));

// Zero cells on either side of the lines: two history cells are read, four are kept.
constexpr int64_t kGuardCells = 4;

// The three lines of one work area of 3L + 16 cells: forward output, backward output and input,
// each with zero cells where the recursions look beyond the line.
struct SoftenLines {
  float* forward;   // cells 4 .. L+3, after four zero cells
  float* backward;  // cells L+4 .. 2L+3
  float* input;     // cells 2L+8 .., after four zero cells at 2L+4 .. 2L+7
};

int64_t SoftenWorkAreaCells(int64_t longestLine) { return 3 * longestLine + 16; }

SoftenLines LayOutSoftenLines(float* cells, int64_t longestLine) {
  return {cells + kGuardCells, cells + longestLine + kGuardCells,
          cells + 2 * longestLine + 2 * kGuardCells};
}

// Clears the history before each line and the four cells after a line of this length.
void ZeroGuardCells(const SoftenLines& lines, int32_t length) {
  std::fill(lines.forward - kGuardCells, lines.forward, 0.0f);
  std::fill(lines.input - kGuardCells, lines.input, 0.0f);
  std::fill(lines.backward + length, lines.backward + length + kGuardCells, 0.0f);
  std::fill(lines.input + length, lines.input + length + kGuardCells, 0.0f);
}

const float* RowAt(const float* plane, int32_t stride, int32_t row) {
  return reinterpret_cast<const float*>(reinterpret_cast<const char*>(plane) +
                                        static_cast<ptrdiff_t>(row) * stride);
}

float* RowAt(float* plane, int32_t stride, int32_t row) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(plane) +
                                  static_cast<ptrdiff_t>(row) * stride);
}

void CopyPlane(const float* source, int32_t sourceStride, float* destination,
               int32_t destinationStride, int32_t width, int32_t height) {
  if (source == destination && sourceStride == destinationStride) return;
  const int64_t rowBytes = static_cast<int64_t>(width) * static_cast<int64_t>(sizeof(float));
  if (sourceStride == destinationStride && sourceStride == rowBytes) {
    CopyMemoryBlock(destination, source, static_cast<uint64_t>(rowBytes * height));
    return;
  }
  for (int32_t row = 0; row < height; ++row) {
    CopyMemoryBlock(RowAt(destination, destinationStride, row), RowAt(source, sourceStride, row),
                    static_cast<uint64_t>(rowBytes));
  }
}

void FilterLine(const SoftenLines& lines, const SoftenCoefficients& k, int32_t length) {
  ApplyCausalFilter(lines.forward, k.p0, k.p1, k.d1, k.d2, lines.input, length);
  ApplyAntiCausalFilter(lines.backward, k.m1, k.m2, k.d1, k.d2, lines.input, length);
}

void SoftenRows(const SoftenLines& lines, const SoftenCoefficients& k, const float* source,
                int32_t sourceStride, float* destination, int32_t destinationStride, int32_t width,
                int32_t height) {
  ZeroGuardCells(lines, width);
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(float);
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(lines.input, RowAt(source, sourceStride, row), rowBytes);
    FilterLine(lines, k, width);
    AddFilterLines(RowAt(destination, destinationStride, row), lines.forward, lines.backward,
                   width);
  }
}

// Each column is gathered into the contiguous input line, so the recursions see the same memory
// layout as for rows; source and destination may be the same plane.
void SoftenColumns(const SoftenLines& lines, const SoftenCoefficients& k, const float* source,
                   int32_t sourceStride, float* destination, int32_t destinationStride,
                   int32_t width, int32_t height) {
  ZeroGuardCells(lines, height);
  for (int32_t column = 0; column < width; ++column) {
    for (int32_t row = 0; row < height; ++row) {
      lines.input[row] = RowAt(source, sourceStride, row)[column];
    }
    FilterLine(lines, k, height);
    for (int32_t row = 0; row < height; ++row) {
      RowAt(destination, destinationStride, row)[column] = lines.forward[row] + lines.backward[row];
    }
  }
}

}  // namespace

void SoftenMask(const float* source, int32_t sourceStride, float* destination,
                int32_t destinationStride, int32_t width, int32_t height, double sigma,
                int32_t direction) {
  if (source == nullptr || destination == nullptr || sourceStride == 0 || destinationStride == 0 ||
      width <= 0 || height <= 0) {
    return;
  }
  // A NaN blur size is no blur size: copy rather than fill the plane with NaN.
  if (!(sigma > 0.0)) {
    CopyPlane(source, sourceStride, destination, destinationStride, width, height);
    return;
  }
  const bool alongRows = (direction & kSoftenRows) != 0;
  const bool alongColumns = (direction & kSoftenColumns) != 0;
  if (!alongRows && !alongColumns) return;

  const int64_t longestLine = std::max<int64_t>(width, height);
  const int64_t cellCount = SoftenWorkAreaCells(longestLine);
  float stackCells[kStackWorkAreaCells];
  ScopedTransientBlock lentCells;
  float* cells = stackCells;
  if (cellCount > kStackWorkAreaCells) {
    cells =
        static_cast<float*>(lentCells.Allocate(static_cast<uint64_t>(cellCount) * sizeof(float)));
    // Without a work area the mask passes through unblurred instead of through a null pointer.
    if (cells == nullptr) {
      CopyPlane(source, sourceStride, destination, destinationStride, width, height);
      return;
    }
  }
  const SoftenLines lines = LayOutSoftenLines(cells, longestLine);
  const SoftenCoefficients k = ComputeSoftenCoefficients(sigma);

  if (alongRows) {
    SoftenRows(lines, k, source, sourceStride, destination, destinationStride, width, height);
  }
  if (alongColumns) {
    if (alongRows) {
      SoftenColumns(lines, k, destination, destinationStride, destination, destinationStride, width,
                    height);
    } else {
      SoftenColumns(lines, k, source, sourceStride, destination, destinationStride, width, height);
    }
  }
}
