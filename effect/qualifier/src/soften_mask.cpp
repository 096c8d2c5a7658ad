// The mask soften pass: Deriche's recursive Gaussian along rows and/or columns of a float plane,
// zero outside the plane, or a plain copy when there is nothing to blur.
#include "qualifier/soften_mask.h"

#include <alloca.h>
#include <vxfx/vxfx_pixel_service.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "host_services/scoped_transient_block.h"
#include "qualifier/soften_coefficients.h"
#include "soften_float_modes.h"
#include "soften_lines.h"
#include "soften_simd.h"

namespace {

// Work areas up to this size live on the stack; larger ones are borrowed from the service.
constexpr int64_t kStackWorkAreaBytes = 262144;

// Work-area cells start on a cache line.
constexpr int64_t kWorkAreaAlignment = 64;

// The first cache line of bytes taken for a work area with kWorkAreaAlignment bytes to spare.
float* AlignWorkArea(void* bytes) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(bytes);
  return reinterpret_cast<float*>((address + kWorkAreaAlignment - 1) &
                                  ~static_cast<uintptr_t>(kWorkAreaAlignment - 1));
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
    CopyMemoryBlock(SoftenRowAt(destination, destinationStride, row),
                    SoftenRowAt(source, sourceStride, row), static_cast<uint64_t>(rowBytes));
  }
}

// The bytes a plane's rows span, whichever way its stride runs.
struct ByteSpan {
  uintptr_t begin, end;
};

ByteSpan PlaneSpan(const float* plane, int32_t stride, int32_t width, int32_t height) {
  const uintptr_t first = reinterpret_cast<uintptr_t>(plane);
  const uintptr_t last = reinterpret_cast<uintptr_t>(SoftenRowAt(plane, stride, height - 1));
  const uintptr_t rowBytes = static_cast<uintptr_t>(width) * sizeof(float);
  return {std::min(first, last), std::max(first, last) + rowBytes};
}

bool PlanesOverlap(const float* source, int32_t sourceStride, const float* destination,
                   int32_t destinationStride, int32_t width, int32_t height) {
  const ByteSpan a = PlaneSpan(source, sourceStride, width, height);
  const ByteSpan b = PlaneSpan(destination, destinationStride, width, height);
  return a.begin < b.end && b.begin < a.end;
}

// The SIMD passes keep forward results in the destination, so planes that overlap (a pass in
// place) go line by line, as do the lines left over from whole vectors or groups.
void SoftenRowsOn(SimdTarget target, const SoftenLines& lines, const SoftenCoefficients& k,
                  const float* source, int32_t sourceStride, float* destination,
                  int32_t destinationStride, int32_t width, int32_t height) {
  const SoftenSimdPasses* simd = SoftenSimdPassesFor(target);
  int32_t done = 0;
  if (simd != nullptr &&
      !PlanesOverlap(source, sourceStride, destination, destinationStride, width, height)) {
    done = simd->rows(k, source, sourceStride, destination, destinationStride, width, height);
  }
  if (done < height) {
    SoftenRowsLineByLine(lines, k, SoftenRowAt(source, sourceStride, done), sourceStride,
                         SoftenRowAt(destination, destinationStride, done), destinationStride,
                         width, height - done);
  }
}

void SoftenColumnsOn(SimdTarget target, float* cells, const SoftenLines& lines,
                     const SoftenCoefficients& k, const float* source, int32_t sourceStride,
                     float* destination, int32_t destinationStride, int32_t width, int32_t height) {
  const SoftenSimdPasses* simd = SoftenSimdPassesFor(target);
  int32_t done = 0;
  if (simd != nullptr &&
      !PlanesOverlap(source, sourceStride, destination, destinationStride, width, height)) {
    simd->columnsForward(k, source, sourceStride, destination, destinationStride, width, 0, height);
    done = simd->columnsBackward(k, source, sourceStride, destination, destinationStride, width,
                                 height, cells);
  }
  if (done < width) {
    SoftenColumnsLineByLine(lines, k, source, sourceStride, destination, destinationStride, done,
                            width, height);
  }
}

// One call's planes and blur.
struct SoftenJob {
  SimdTarget target;
  const float* source;
  int32_t sourceStride;
  float* destination;
  int32_t destinationStride;
  int32_t width, height;
  bool alongRows, alongColumns;
};

// Never inlined, so that none of its arithmetic can be moved past its caller's switches of the
// float mode.
[[gnu::noinline]] void ComputeCoefficientsApart(double sigma, SoftenCoefficients* coefficients) {
  *coefficients = ComputeSoftenCoefficients(sigma);
}

// The coefficients in the exact mode, whatever the host's: the recursions' mode is set only after.
SoftenCoefficients ComputeCoefficientsExactly(double sigma) {
  SoftenCoefficients coefficients;
  const ScopedFloatMode exact(kSoftenExactMode);
  ComputeCoefficientsApart(sigma, &coefficients);
  return coefficients;
}

// Runs the passes over a work area of 3L + 16 cells. Never inlined, for the same reason.
[[gnu::noinline]] void RunSoftenPasses(const SoftenJob& job, const SoftenCoefficients& k,
                                       float* cells, int64_t longestLine) {
  const SoftenLines lines = LayOutSoftenLines(cells, longestLine);
  if (job.alongRows) {
    SoftenRowsOn(job.target, lines, k, job.source, job.sourceStride, job.destination,
                 job.destinationStride, job.width, job.height);
  }
  if (job.alongColumns) {
    // After the rows the columns work in place on the destination.
    const float* columnSource = job.alongRows ? job.destination : job.source;
    const int32_t columnStride = job.alongRows ? job.destinationStride : job.sourceStride;
    SoftenColumnsOn(job.target, cells, lines, k, columnSource, columnStride, job.destination,
                    job.destinationStride, job.width, job.height);
  }
}

// The separable blur's planes.
struct SeparableJob {
  SimdTarget target;
  const float* source;
  int32_t sourceStride;
  float* between;
  int32_t betweenStride;
  float* destination;
  int32_t destinationStride;
  int32_t width, height;
  double sigmaX, sigmaY;
};

// Rows of whole groups with the columns' forward half behind them, the rows left over and their
// forward half, then the backward half and the columns left over. Never inlined, for the same
// reason as RunSoftenPasses.
[[gnu::noinline]] void RunSeparablePasses(const SeparableJob& job, const SoftenSimdPasses& simd,
                                          const SoftenCoefficients& rowK,
                                          const SoftenCoefficients& columnK, float* cells,
                                          int64_t longestLine) {
  const SoftenLines lines = LayOutSoftenLines(cells, longestLine);
  const int32_t rowsDone = simd.rowsThenColumnsForward(
      rowK, columnK, job.source, job.sourceStride, job.between, job.betweenStride, job.destination,
      job.destinationStride, job.width, job.height);
  if (rowsDone < job.height) {
    SoftenRowsLineByLine(lines, rowK, SoftenRowAt(job.source, job.sourceStride, rowsDone),
                         job.sourceStride, SoftenRowAt(job.between, job.betweenStride, rowsDone),
                         job.betweenStride, job.width, job.height - rowsDone);
    simd.columnsForward(columnK, job.between, job.betweenStride, job.destination,
                        job.destinationStride, job.width, rowsDone, job.height);
  }
  const int32_t columnsDone =
      simd.columnsBackward(columnK, job.between, job.betweenStride, job.destination,
                           job.destinationStride, job.width, job.height, cells);
  if (columnsDone < job.width) {
    SoftenColumnsLineByLine(lines, columnK, job.between, job.betweenStride, job.destination,
                            job.destinationStride, columnsDone, job.width, job.height);
  }
}

// One direction of the in-place blur: rows in whole groups and the rows left over, or columns in
// strips and the columns left over. Never inlined, for the same reason as RunSoftenPasses.
[[gnu::noinline]] void RunInPlacePass(const SoftenSimdPasses& simd, const SoftenJob& job,
                                      const SoftenCoefficients& k, float* work, float* cells,
                                      int64_t longestLine) {
  const SoftenLines lines = LayOutSoftenLines(cells, longestLine);
  float* plane = job.destination;
  const int32_t stride = job.destinationStride;
  float* strip = AlignWorkArea(work);
  float* inputTiles = strip + static_cast<ptrdiff_t>(job.height) * kSoftenStripColumnsMax;
  if (job.alongRows) {
    const int32_t done = simd.rowsInPlace(k, plane, stride, job.width, job.height, inputTiles);
    if (done < job.height) {
      float* rest = SoftenRowAt(plane, stride, done);
      SoftenRowsLineByLine(lines, k, rest, stride, rest, stride, job.width, job.height - done);
    }
  } else {
    const int32_t done = simd.columnsInPlace(k, plane, stride, job.width, job.height, strip);
    if (done < job.width) {
      SoftenColumnsLineByLine(lines, k, plane, stride, plane, stride, done, job.width, job.height);
    }
  }
}

// Runs run(cells, longestLine) with a work area of 3L + 16 cells for the plane's longest line: on
// the stack up to the limit, lent by the service above it and given back afterwards. Only the
// bytes this plane's lines need, not the limit, are taken from the stack: hosts render on threads
// with small stacks. alloca rather than a fixed array, which would reserve the whole limit
// whatever the width; the size is bounded by the limit just checked. False, with nothing run,
// when the service cannot lend the work area.
template <typename Run>
bool RunWithWorkArea(int32_t width, int32_t height, Run run) {
  const int64_t longestLine = std::max<int64_t>(width, height);
  const int64_t workAreaBytes =
      SoftenWorkAreaCells(longestLine) * static_cast<int64_t>(sizeof(float));
  ScopedTransientBlock lentCells;
  float* cells = nullptr;
  if (workAreaBytes <= kStackWorkAreaBytes) {
    cells = AlignWorkArea(alloca(static_cast<size_t>(workAreaBytes + kWorkAreaAlignment)));
  } else {
    cells = static_cast<float*>(lentCells.Allocate(static_cast<uint64_t>(workAreaBytes)));
    if (cells == nullptr) return false;
  }
  run(cells, longestLine);
  return true;
}

// One direction of the in-place blur with a work area of its own, taken as the single-direction
// filter takes it. A blur size that is not above 0 leaves the plane as it is, as does a work area
// the service cannot lend (the single-direction filter then copies the plane onto itself). Never
// inlined, so that its stack work area is gone when it returns.
[[gnu::noinline]] void SoftenInPlaceAlong(const SoftenSimdPasses& simd, SimdTarget target,
                                          float* plane, int32_t stride, int32_t width,
                                          int32_t height, double sigma, bool alongRows,
                                          float* work) {
  if (!(sigma > 0.0)) return;
  RunWithWorkArea(width, height, [&](float* cells, int64_t longestLine) {
    const SoftenCoefficients k = ComputeCoefficientsExactly(sigma);
    const ScopedFloatMode flushing(kSoftenFlushingMode);
    RunInPlacePass(simd,
                   {target, plane, stride, plane, stride, width, height, alongRows, !alongRows}, k,
                   work, cells, longestLine);
  });
}

// Whether one sweep can do both passes: a SIMD target, two real blurs, planes laid out as the
// sweep needs them, and a work area small enough for the stack (a larger one is lent by the
// service, once per pass, as the two calls do).
bool SweepsBothPasses(const SeparableJob& job, int64_t workAreaBytes) {
  if (SoftenSimdPassesFor(job.target) == nullptr) return false;
  if (!(job.sigmaX > 0.0) || !(job.sigmaY > 0.0)) return false;
  if (workAreaBytes > kStackWorkAreaBytes) return false;
  const bool sameSourceAndDestination =
      job.source == job.destination && job.sourceStride == job.destinationStride;
  if (!sameSourceAndDestination && PlanesOverlap(job.source, job.sourceStride, job.destination,
                                                 job.destinationStride, job.width, job.height)) {
    return false;
  }
  return !PlanesOverlap(job.source, job.sourceStride, job.between, job.betweenStride, job.width,
                        job.height) &&
         !PlanesOverlap(job.between, job.betweenStride, job.destination, job.destinationStride,
                        job.width, job.height);
}

}  // namespace

// Never inlined, so that its stack work area is gone when it returns, even where a caller's two
// calls (rows, then columns) would otherwise share one frame.
[[gnu::noinline]] void SoftenMaskOnTarget(SimdTarget target, const float* source,
                                          int32_t sourceStride, float* destination,
                                          int32_t destinationStride, int32_t width, int32_t height,
                                          double sigma, int32_t direction) {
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

  const bool blurred = RunWithWorkArea(width, height, [&](float* cells, int64_t longestLine) {
    // The service's calls above run in the caller's mode, the filter's arithmetic in its own.
    const SoftenCoefficients k = ComputeCoefficientsExactly(sigma);
    const ScopedFloatMode flushing(kSoftenFlushingMode);
    RunSoftenPasses({target, source, sourceStride, destination, destinationStride, width, height,
                     alongRows, alongColumns},
                    k, cells, longestLine);
  });
  // Without a work area the mask passes through unblurred instead of through a null pointer.
  if (!blurred) CopyPlane(source, sourceStride, destination, destinationStride, width, height);
}

void SoftenMask(const float* source, int32_t sourceStride, float* destination,
                int32_t destinationStride, int32_t width, int32_t height, double sigma,
                int32_t direction) {
  SoftenMaskOnTarget(DetectSimdTarget(), source, sourceStride, destination, destinationStride,
                     width, height, sigma, direction);
}

[[gnu::noinline]] void SoftenMaskSeparableOnTarget(SimdTarget target, const float* source,
                                                   int32_t sourceStride, float* between,
                                                   int32_t betweenStride, float* destination,
                                                   int32_t destinationStride, int32_t width,
                                                   int32_t height, double sigmaX, double sigmaY) {
  if (source == nullptr || between == nullptr || destination == nullptr || sourceStride == 0 ||
      betweenStride == 0 || destinationStride == 0 || width <= 0 || height <= 0) {
    return;
  }
  const SeparableJob job{
      target, source, sourceStride, between, betweenStride, destination, destinationStride,
      width,  height, sigmaX,       sigmaY};
  const int64_t longestLine = std::max<int64_t>(width, height);
  const int64_t workAreaBytes =
      SoftenWorkAreaCells(longestLine) * static_cast<int64_t>(sizeof(float));
  if (!SweepsBothPasses(job, workAreaBytes)) {
    SoftenMaskOnTarget(target, source, sourceStride, between, betweenStride, width, height, sigmaX,
                       kSoftenRows);
    SoftenMaskOnTarget(target, between, betweenStride, destination, destinationStride, width,
                       height, sigmaY, kSoftenColumns);
    return;
  }
  // On the stack, as SweepsBothPasses checked the size; see SoftenMaskOnTarget.
  float* cells = AlignWorkArea(alloca(static_cast<size_t>(workAreaBytes + kWorkAreaAlignment)));
  const SoftenCoefficients rowK = ComputeCoefficientsExactly(sigmaX);
  const SoftenCoefficients columnK = ComputeCoefficientsExactly(sigmaY);
  const ScopedFloatMode flushing(kSoftenFlushingMode);
  RunSeparablePasses(job, *SoftenSimdPassesFor(target), rowK, columnK, cells, longestLine);
}

void SoftenMaskSeparable(const float* source, int32_t sourceStride, float* between,
                         int32_t betweenStride, float* destination, int32_t destinationStride,
                         int32_t width, int32_t height, double sigmaX, double sigmaY) {
  SoftenMaskSeparableOnTarget(DetectSimdTarget(), source, sourceStride, between, betweenStride,
                              destination, destinationStride, width, height, sigmaX, sigmaY);
}

int64_t SoftenInPlaceWorkCells(int32_t width, int32_t height) {
  const int64_t inputTiles =
      int64_t{2} * kSoftenGroupRowsMax * (std::max<int64_t>(width, 0) + kSoftenGroupRowsMax);
  const int64_t strip = std::max<int64_t>(height, 0) * kSoftenStripColumnsMax;
  return inputTiles + strip + kWorkAreaAlignment / static_cast<int64_t>(sizeof(float));
}

void SoftenMaskInPlaceOnTarget(SimdTarget target, float* plane, int32_t stride, int32_t width,
                               int32_t height, double sigmaX, double sigmaY, float* work) {
  if (plane == nullptr || stride == 0 || width <= 0 || height <= 0) return;
  const SoftenSimdPasses* simd = SoftenSimdPassesFor(target);
  // Without SIMD passes or work cells, each direction runs in the single-direction filter, which
  // takes a plane onto itself line by line.
  if (simd == nullptr || work == nullptr) {
    SoftenMaskOnTarget(target, plane, stride, plane, stride, width, height, sigmaX, kSoftenRows);
    SoftenMaskOnTarget(target, plane, stride, plane, stride, width, height, sigmaY, kSoftenColumns);
    return;
  }
  SoftenInPlaceAlong(*simd, target, plane, stride, width, height, sigmaX, true, work);
  SoftenInPlaceAlong(*simd, target, plane, stride, width, height, sigmaY, false, work);
}

void SoftenMaskInPlace(float* plane, int32_t stride, int32_t width, int32_t height, double sigmaX,
                       double sigmaY, float* work) {
  SoftenMaskInPlaceOnTarget(DetectSimdTarget(), plane, stride, width, height, sigmaX, sigmaY, work);
}
