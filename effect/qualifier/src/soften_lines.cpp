// The line-by-line soften passes: each line copied or gathered into the work area's input line,
// run through both recursions and added back.
#include "soften_lines.h"

#include <algorithm>
#include <cstring>

#include "qualifier/add_filter_lines.h"
#include "qualifier/apply_anti_causal_filter.h"
#include "qualifier/apply_causal_filter.h"
#include "soften_subnormal_flush.h"

namespace {

// Clears the history before each line and the four cells after a line of this length.
void ZeroGuardCells(const SoftenLines& lines, int32_t length) {
  std::fill(lines.forward - kSoftenGuardCells, lines.forward, 0.0f);
  std::fill(lines.input - kSoftenGuardCells, lines.input, 0.0f);
  // For the longest line these are the same four cells as the input's history: with L = 100, both
  // are cells 204 to 207. For a shorter line they lie inside the backward line's own space, so
  // they need a clear of their own.
  std::fill(lines.backward + length, lines.backward + length + kSoftenGuardCells, 0.0f);
  std::fill(lines.input + length, lines.input + length + kSoftenGuardCells, 0.0f);
}

void FilterLine(const SoftenLines& lines, const SoftenCoefficients& k, int32_t length) {
  ApplyCausalFilter(lines.forward, k.p0, k.p1, k.d1, k.d2, lines.input, length);
  // The backward half gets no p0 term, so the current sample is weighted only once, in the forward
  // half.
  ApplyAntiCausalFilter(lines.backward, k.m1, k.m2, k.d1, k.d2, lines.input, length);
}

}  // namespace

SoftenLines LayOutSoftenLines(float* cells, int64_t longestLine) {
  // With L = 100 the lines start at cells 4, 104 and 208; the input and its four trailing zeros
  // end at cell 311, inside the 316 allocated.
  return {cells + kSoftenGuardCells, cells + longestLine + kSoftenGuardCells,
          cells + 2 * longestLine + 2 * kSoftenGuardCells};
}

void SoftenRowsLineByLine(const SoftenLines& lines, const SoftenCoefficients& k,
                          const float* source, int32_t sourceStride, float* destination,
                          int32_t destinationStride, int32_t width, int32_t height) {
  // One clear serves every row because all have the same length; it holds only while nothing
  // writes the guard cells between rows.
  ZeroGuardCells(lines, width);
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(float);
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(lines.input, SoftenRowAt(source, sourceStride, row), rowBytes);
    FilterLine(lines, k, width);
    AddFilterLines(SoftenRowAt(destination, destinationStride, row), lines.forward, lines.backward,
                   width);
  }
}

void SoftenColumnsLineByLine(const SoftenLines& lines, const SoftenCoefficients& k,
                             const float* source, int32_t sourceStride, float* destination,
                             int32_t destinationStride, int32_t firstColumn, int32_t endColumn,
                             int32_t height) {
  // The clear is repeated for this length because a row pass may have used the same work area:
  // with width 100 and height 60, cells 164 to 167 hold row results that the backward recursion
  // would take for history.
  ZeroGuardCells(lines, height);
  for (int32_t column = firstColumn; column < endColumn; ++column) {
    for (int32_t row = 0; row < height; ++row) {
      lines.input[row] = SoftenRowAt(source, sourceStride, row)[column];
    }
    FilterLine(lines, k, height);
    for (int32_t row = 0; row < height; ++row) {
      // The flush acts on the finished sum, outside the recursions, so it adds nothing to their
      // chain of dependent steps.
      SoftenRowAt(destination, destinationStride, row)[column] =
          FlushSoftenSubnormal(lines.forward[row] + lines.backward[row]);
    }
  }
}
