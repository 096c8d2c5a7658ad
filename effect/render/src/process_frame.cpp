// The frame pipeline: qualifier mask (optionally softened over the whole frame), the luma curve
// blended by the mask, and the output mode, row by row in the working format. Each row is worked
// in runs: the row kernel writes a run's masks, then one pass curves, blends and writes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "curve/curve_row_table.h"
#include "curve/identity_curve.h"
#include "host_services/scoped_transient_block.h"
#include "plane_block.h"
#include "qualifier/prepared_qualifier.h"
#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_row_kernel.h"
#include "qualifier/soften_mask.h"
#include "render/blend_row.h"
#include "render/pixel_row_conversion.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "simd/simd_target.h"

namespace {

// Work areas up to this size live on the stack; larger ones are lent by the conversion service.
constexpr uint64_t kStackBufferLimit = 262144;
constexpr int32_t kWorkingPixelBytes = 16;
constexpr int32_t kWorkingChannels = 4;
// Masks are computed this many pixels at a time, into a buffer that stays in the first-level
// cache between the row kernel and the blend.
constexpr int32_t kMaskRun = 256;

// What both passes read; built once per frame.
struct FrameJob {
  const unsigned char* source;
  int32_t sourceRowBytes;
  PixelFormat sourceFormat;
  unsigned char* destination;
  int32_t destinationRowBytes;
  PixelFormat destinationFormat;
  int32_t width;
  int32_t height;
  const RenderSettings* settings;
  QualifierRowKernel rowKernel;
  const PreparedQualifier* qualifier;
  BlendRowFunction blend;
  bool (*compositeUntouched)(const float* mask, int32_t count);
  // Copies the bytes of chunks that are copied as they stand (see CopyFunction).
  CopyBytesFunction copy;
  const CurveRowTable* curve;
  bool limitsChannels;     // the qualifier limits by hue, saturation or luma
  bool keepsEveryPixel;    // the settings change no pixel by more than rounding (see below)
  bool framesShareMemory;  // the source's and the destination's bytes overlap
};

// Row y of a frame; the offset is taken in 64 bits so that large frames neither wrap nor overflow.
template <typename Byte>
Byte* RowAt(Byte* pixels, int32_t rowBytes, int32_t y) {
  return pixels + static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(rowBytes);
}

// The bytes of a frame's pixels, worked out in 64 bits.
uint64_t FrameBytes(int32_t width, int32_t height, PixelFormat format) {
  return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
         static_cast<uint64_t>(PixelFormatBytes(format));
}

// Rows in another format than the working one are converted, worked and converted back this
// many pixels at a time, so that the converted pixels stay in the first-level cache from the
// conversion in to the conversion out.
constexpr int32_t kChunk = kMaskRun;

// Pixels [x, x + count) of a row as working-format pixels: the frame's own memory when it is
// already in the working format, otherwise their conversion into the row buffer; null when they
// cannot be converted.
const float* ReadWorkingPixels(const unsigned char* row, PixelFormat format, int32_t x,
                               int32_t count, float* rowBuffer) {
  const ptrdiff_t offset = static_cast<ptrdiff_t>(x) * PixelFormatBytes(format);
  if (format == kWorkingPixelFormat) return reinterpret_cast<const float*>(row + offset);
  if (!ConvertRowToWorkingFormat(row + offset, format, rowBuffer, count)) return nullptr;
  return rowBuffer;
}

// Converted frames large enough not to stay in the caches between calls read and write memory
// only in their conversions, in bursts between which the arithmetic runs with memory idle; so the
// next run's lines are asked for before a run is worked. Float frames gain from it from this
// size on, whatever the settings; below it the requests only compete with the caches' own
// prefetching and slow the render. Frames in the working format, whose kernels read and write
// the frame as they go, gain nothing from them.
constexpr uint64_t kPrefetchFloatFrameBytes = uint64_t{64} << 20;
// 8-bit and 16-bit frames gain from this size on (a 1080p frame of 8-bit pixels), but only where
// the qualifier limits a channel: its masks are the long arithmetic between the bursts. With only
// the curve the caches' own prefetching keeps up, and the requests made such renders slower.
constexpr uint64_t kPrefetchIntegerFrameBytes = uint64_t{6} << 20;

bool PrefetchesRuns(const FrameJob& job) {
  if (job.sourceFormat == kWorkingPixelFormat) return false;
  const uint64_t frameBytes = FrameBytes(job.width, job.height, job.sourceFormat);
  if (PixelFormatBytes(job.sourceFormat) == kWorkingPixelBytes) {
    return frameBytes >= kPrefetchFloatFrameBytes;
  }
  return job.limitsChannels && frameBytes >= kPrefetchIntegerFrameBytes;
}

// Asks for the lines of count pixels of pixelBytes each from pixels on. The callers work out the
// start and the count: GCC 12 drops the whole loop once it is inlined with them worked out here
// from a row, a column and the row's width (a change of that kind is worth checking in the
// disassembly, or with bench_render at 4K).
void PrefetchPixels(const unsigned char* pixels, int32_t count, ptrdiff_t pixelBytes, bool write) {
  constexpr ptrdiff_t kLineBytes = 64;
  const ptrdiff_t bytes = static_cast<ptrdiff_t>(count) * pixelBytes;
  for (ptrdiff_t at = 0; at < bytes; at += kLineBytes) {
    if (write) {
      __builtin_prefetch(pixels + at, 1);
    } else {
      __builtin_prefetch(pixels + at, 0);
    }
  }
}

// The whole frame's mask, one value per pixel, row by row; pixels that cannot be read are 0.
// Every cell is written here, so the plane needs no clearing beforehand.
void ComputeMaskPlane(const FrameJob& job, float* rowBuffer, float* maskPlane) {
  const int32_t chunk = job.sourceFormat == kWorkingPixelFormat ? job.width : kChunk;
  const bool prefetches = PrefetchesRuns(job);
  const ptrdiff_t pixelBytes = PixelFormatBytes(job.sourceFormat);
  for (int32_t y = 0; y < job.height; ++y) {
    const unsigned char* sourceRow = RowAt(job.source, job.sourceRowBytes, y);
    float* maskRow = maskPlane + static_cast<ptrdiff_t>(y) * job.width;
    for (int32_t x = 0; x < job.width; x += chunk) {
      const int32_t count = std::min(chunk, job.width - x);
      const float* in = ReadWorkingPixels(sourceRow, job.sourceFormat, x, count, rowBuffer);
      if (prefetches) {
        const int32_t next = x + count;
        PrefetchPixels(sourceRow + next * pixelBytes, std::min(chunk, job.width - next), pixelBytes,
                       false);
      }
      if (in == nullptr) {
        std::fill(maskRow + x, maskRow + x + count, 0.0f);
        continue;
      }
      job.rowKernel(in, count, job.qualifier, maskRow + x);
    }
  }
}

// The mask plane of width × height floats and the work cells of its blur, which works in that
// one plane: rows in place, then columns a strip at a time, with the bits of blurring the rows
// into a second plane and its columns back. Both come in one block of twice the plane's size
// where the heap keeps such a block between calls: the C library's allocator hands the top of
// its heap back to the system once it is twice the largest block it has kept, and a block the
// size of one plane, which is the size of an 8-bit host frame, would go back with the host's own
// frame of that size between calls. Above that the plane comes alone, so that a frame of up to
// 3840 × 2160 still finds it kept, with its work cells beside it. The plane is null when it
// cannot be had, or when a row stride in bytes would not fit the filter's 32-bit stride; the blur
// goes line by line when the work cells cannot be had. Neither is cleared: the mask pass writes
// every cell of the plane, and the blur every work cell it reads.
struct MaskPlanes {
  PlaneBlock block;
  float* mask = nullptr;
  PlaneBlock workBlock;  // the work cells' own block, when they are not in the plane's
  float* work = nullptr;
};

MaskPlanes ObtainMaskPlanes(int32_t width, int32_t height) {
  MaskPlanes planes;
  const uint64_t stride = static_cast<uint64_t>(width) * sizeof(float);
  if (stride > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return planes;
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  const auto workCells = static_cast<uint64_t>(SoftenInPlaceWorkCells(width, height));
  // The work cells start on a cache line, like the plane.
  constexpr uint64_t kLineFloats = 64 / sizeof(float);
  const uint64_t workOffset = (count + kLineFloats - 1) / kLineFloats * kLineFloats;
  if (workOffset > std::numeric_limits<size_t>::max() / sizeof(float) / 2 - workCells) {
    return planes;
  }
  const uint64_t used = workOffset + workCells;
  const uint64_t together = std::max(2 * workOffset, used);
  if (together * sizeof(float) <= kHeapPlaneBytes) {
    planes.block = ObtainPlaneBlock(static_cast<size_t>(together), static_cast<size_t>(used));
    if (!planes.block) return planes;
    planes.mask = planes.block.get();
    planes.work = planes.block.get() + workOffset;
    return planes;
  }
  planes.block = ObtainPlaneBlock(static_cast<size_t>(count), static_cast<size_t>(count));
  if (!planes.block) return planes;
  planes.mask = planes.block.get();
  planes.workBlock =
      ObtainPlaneBlock(static_cast<size_t>(workCells), static_cast<size_t>(workCells));
  planes.work = planes.workBlock.get();
  return planes;
}

// Rows then columns; the softened mask ends in the mask plane.
void SoftenMaskPlane(const FrameJob& job, const MaskPlanes& planes) {
  const int32_t stride = job.width * static_cast<int32_t>(sizeof(float));
  const QualifierSettings& qualifier = job.settings->qualifier;
  SoftenMaskInPlace(planes.mask, stride, job.width, job.height,
                    static_cast<double>(qualifier.softenSigmaX),
                    static_cast<double>(qualifier.softenSigmaY), planes.work);
}

// The byte range a frame's rows may touch, for strides of either sign; a row reaches at least
// its pixels' bytes even where the stride is shorter.
struct ByteSpan {
  uintptr_t first;
  uintptr_t end;
};

ByteSpan FrameSpan(const void* pixels, int32_t rowBytes, PixelFormat format, int32_t width,
                   int32_t height) {
  const int64_t step = rowBytes;
  const int64_t lastRow = (static_cast<int64_t>(height) - 1) * step;
  const int64_t low = std::min<int64_t>(0, lastRow);
  const int64_t rowExtent =
      std::max<int64_t>(step < 0 ? -step : step, int64_t{width} * PixelFormatBytes(format));
  const int64_t high = std::max<int64_t>(0, lastRow) + rowExtent;
  const auto base = reinterpret_cast<uintptr_t>(pixels);
  return {base + static_cast<uintptr_t>(low), base + static_cast<uintptr_t>(high)};
}

bool FramesShareMemory(const void* source, int32_t sourceRowBytes, PixelFormat sourceFormat,
                       const void* destination, int32_t destinationRowBytes,
                       PixelFormat destinationFormat, int32_t width, int32_t height) {
  const ByteSpan from = FrameSpan(source, sourceRowBytes, sourceFormat, width, height);
  const ByteSpan to = FrameSpan(destination, destinationRowBytes, destinationFormat, width, height);
  return from.first < to.end && to.first < from.end;
}

// Whether the main pass may write a chunk before the rest of its row has been read: not where the
// frames share memory and an output row starts beyond its input row or has larger pixels, as a
// chunk's output would then overwrite input pixels further along the row. Each output row must
// come from its whole input row, as it stood before the row was worked.
bool ChunksMayOverlap(const FrameJob& job) {
  if (!job.framesShareMemory) return false;
  if (PixelFormatBytes(job.destinationFormat) > PixelFormatBytes(job.sourceFormat)) return true;
  // How far an output row starts beyond its input row changes by the same step from one row to
  // the next, so the first and the last row bound it.
  const auto firstRow = static_cast<int64_t>(reinterpret_cast<uintptr_t>(job.destination) -
                                             reinterpret_cast<uintptr_t>(job.source));
  const int64_t step =
      static_cast<int64_t>(job.destinationRowBytes) - static_cast<int64_t>(job.sourceRowBytes);
  const int64_t lastRow = firstRow + (static_cast<int64_t>(job.height) - 1) * step;
  return firstRow > 0 || lastRow > 0;
}

// Whether a chunk that the composite leaves as it is may take the source's bytes instead: 8-bit
// and 16-bit pixels come back from the working format exactly (the conversions' rounding errors
// stay far below half a level), so working them would give those bytes. Float pixels need not.
bool CopiesUntouchedChunks(const FrameJob& job) {
  const int32_t mode = job.settings->outputMode;
  return mode != kOutputModeLuma && mode != kOutputModeMask &&
         job.sourceFormat == job.destinationFormat &&
         PixelFormatBytes(job.sourceFormat) < kWorkingPixelBytes;
}

// Whether the composite gives back every 8-bit and 16-bit pixel as it stands: a mask of 1 for
// every pixel (no softening to fade it) and a curve that changes nothing. Each luma then moves by
// less than a thousandth of a 16-bit level, which the conversion back rounds away with the
// conversions' own errors (far below half a level), so working the pixels would give the
// source's bytes.
bool KeepsEveryPixel(const RenderSettings& settings, int qualifierIndex, bool identityCurve) {
  return identityCurve && QualifierSelectsEveryPixelFully(qualifierIndex) &&
         !(settings.qualifier.soften > 0.0f);
}

// A chunk copied as it stands; in place it is already there.
void CopyChunk(const FrameJob& job, unsigned char* destination, const unsigned char* source,
               size_t bytes) {
  if (destination != source) job.copy(destination, source, bytes);
}

// Every row, a chunk at a time: read, masks (from the plane, or the row kernel a run at a
// time), curve and blend in place into the output pixels, write. An 8-bit or 16-bit chunk whose
// masks all leave it out of the composite, or that the settings keep as it is, is copied as it
// stands, unconverted when that is known beforehand.
void RunMainPass(const LumaCurveFilterRenderer& renderer, const FrameJob& job, float* rowBuffer,
                 const float* maskPlane) {
  const bool destinationIsWorking = job.destinationFormat == kWorkingPixelFormat;
  const bool bothWorking = destinationIsWorking && job.sourceFormat == kWorkingPixelFormat;
  const bool chunksMayOverlap = ChunksMayOverlap(job);
  const int32_t chunk = bothWorking || chunksMayOverlap ? job.width : kChunk;
  // Rows in the working format are worked where they stand unless the output could overwrite
  // their pixels before they are read; then the row is worked from a copy.
  const bool worksCopiedRows = bothWorking && chunksMayOverlap;
  const ptrdiff_t destinationPixelBytes = PixelFormatBytes(job.destinationFormat);
  // A chunk is then one run of masks.
  const bool copiesUntouched = CopiesUntouchedChunks(job) && chunk <= kMaskRun;
  const bool prefetches = PrefetchesRuns(job);
  const ptrdiff_t sourcePixelBytes = PixelFormatBytes(job.sourceFormat);
  alignas(64) float maskRun[kMaskRun];
  for (int32_t y = 0; y < job.height; ++y) {
    const unsigned char* sourceRow = RowAt(job.source, job.sourceRowBytes, y);
    unsigned char* destinationRow = RowAt(job.destination, job.destinationRowBytes, y);
    const float* maskRow =
        maskPlane != nullptr ? maskPlane + static_cast<ptrdiff_t>(y) * job.width : nullptr;
    for (int32_t first = 0; first < job.width; first += chunk) {
      const int32_t count = std::min(chunk, job.width - first);
      unsigned char* destinationPixels = destinationRow + first * destinationPixelBytes;
      // Source and destination pixels are of one size where chunks are copied.
      const unsigned char* sourcePixels = sourceRow + first * destinationPixelBytes;
      const size_t chunkBytes =
          static_cast<size_t>(count) * static_cast<size_t>(destinationPixelBytes);
      if (copiesUntouched &&
          (job.keepsEveryPixel ||
           (maskRow != nullptr && job.compositeUntouched(maskRow + first, count)))) {
        CopyChunk(job, destinationPixels, sourcePixels, chunkBytes);
        continue;
      }
      const float* in = nullptr;
      if (worksCopiedRows) {
        std::memcpy(rowBuffer, sourcePixels, static_cast<size_t>(count) * kWorkingPixelBytes);
        in = rowBuffer;
      } else {
        in = ReadWorkingPixels(sourceRow, job.sourceFormat, first, count, rowBuffer);
      }
      if (in == nullptr) continue;
      float* out = destinationIsWorking ? reinterpret_cast<float*>(destinationPixels) : rowBuffer;
      bool untouched = false;
      for (int32_t x = 0; x < count; x += kMaskRun) {
        const int32_t run = std::min(kMaskRun, count - x);
        if (prefetches) {
          const int32_t next = first + x + run;
          const int32_t nextCount = std::min(kMaskRun, job.width - next);
          PrefetchPixels(sourceRow + next * sourcePixelBytes, nextCount, sourcePixelBytes, false);
          PrefetchPixels(destinationRow + next * destinationPixelBytes, nextCount,
                         destinationPixelBytes, true);
        }
        const ptrdiff_t offset = static_cast<ptrdiff_t>(x) * kWorkingChannels;
        const float* masks = maskRow != nullptr ? maskRow + first + x : maskRun;
        if (maskRow == nullptr) job.rowKernel(in + offset, run, job.qualifier, maskRun);
        // Where chunks are copied a chunk is this one run; masks from the plane were tested above.
        untouched = copiesUntouched && maskRow == nullptr && job.compositeUntouched(masks, run);
        if (!untouched) job.blend(renderer, *job.curve, in + offset, masks, run, out + offset);
      }
      if (untouched) {
        CopyChunk(job, destinationPixels, sourcePixels, chunkBytes);
        continue;
      }
      if (!destinationIsWorking) {
        ConvertRowFromWorkingFormat(rowBuffer, destinationPixels, job.destinationFormat, count);
      }
    }
  }
}

void RunPasses(const LumaCurveFilterRenderer& renderer, const FrameJob& job, float* rowBuffer) {
  MaskPlanes planes;
  if (job.settings->qualifier.soften > 0.0f) {
    planes = ObtainMaskPlanes(job.width, job.height);
    if (planes.mask != nullptr) {
      ComputeMaskPlane(job, rowBuffer, planes.mask);
      SoftenMaskPlane(job, planes);
    }
  }
  RunMainPass(renderer, job, rowBuffer, planes.mask);
#if defined(__x86_64__)
  // The blend's streaming stores are weakly ordered: the frame is whole in memory before the
  // caller, or a thread it hands the frame to, reads it.
  _mm_sfence();
#endif
}

// Whether a frame's writes go past the caches: softened frames, which read the source twice and
// the mask plane besides, and frames of fromBytes and more, which do not stay in the caches
// anyway.
bool WritesPastTheCaches(const RenderSettings& settings, uint64_t frameBytes, uint64_t fromBytes) {
  return settings.qualifier.soften > 0.0f || frameBytes >= fromBytes;
}

// Frames in the working format are composited past the caches (with AVX-512) from this size on.
// Smaller unsoftened ones keep part of the destination in the last-level cache from one call to
// the next, and streaming made them 4 % slower.
constexpr uint64_t kStreamFrameBytes = uint64_t{64} << 20;

bool StreamsComposite(const RenderSettings& settings, PixelFormat sourceFormat,
                      PixelFormat destinationFormat, int32_t width, int32_t height) {
  return sourceFormat == kWorkingPixelFormat && destinationFormat == kWorkingPixelFormat &&
         WritesPastTheCaches(settings, FrameBytes(width, height, destinationFormat),
                             kStreamFrameBytes);
}

// Chunks copied as they stand go past the caches from this size on (a 1080p frame of 16-bit
// pixels, 15.8 MiB), where a source and destination together fill a last-level cache of common
// size. Unsoftened 1080p frames of 8-bit pixels (7.9 MiB) stay in the cache from one call to the
// next, and streaming their copies made them slower.
constexpr uint64_t kStreamCopyFrameBytes = uint64_t{12} << 20;

void MoveBytes(unsigned char* destination, const unsigned char* source, size_t bytes) {
  std::memmove(destination, source, bytes);
}

// Frames that share memory take memmove, whose result does not depend on the order of the bytes.
CopyBytesFunction CopyFunction(const BlendRowFunctions& blends, const RenderSettings& settings,
                               bool framesShareMemory, PixelFormat destinationFormat, int32_t width,
                               int32_t height) {
  if (framesShareMemory) return &MoveBytes;
  return WritesPastTheCaches(settings, FrameBytes(width, height, destinationFormat),
                             kStreamCopyFrameBytes)
             ? blends.streamedCopy
             : &MoveBytes;
}

// buffered: the main pass reads converted pixels from the row buffer rather than the frame.
BlendRowFunction BlendForOutputMode(const BlendRowFunctions& blends, int32_t outputMode,
                                    bool buffered, bool streamed) {
  switch (outputMode) {
    case kOutputModeLuma:
      return buffered ? blends.bufferedLuma : blends.luma;
    case kOutputModeMask:
      return blends.mask;
    default:
      if (buffered) return blends.bufferedComposite;
      return streamed ? blends.streamedComposite : blends.composite;
  }
}

}  // namespace

void LumaCurveFilterRenderer::ProcessFrame(const void* sourcePixels, int32_t sourceRowBytes,
                                           PixelFormat sourceFormat, void* destinationPixels,
                                           int32_t destinationRowBytes,
                                           PixelFormat destinationFormat, int32_t width,
                                           int32_t height, const RenderSettings* settings) {
  if (sourcePixels == nullptr || destinationPixels == nullptr || sourceRowBytes == 0 ||
      destinationRowBytes == 0 || width <= 0 || height <= 0 || settings == nullptr) {
    return;
  }
  // A format the service cannot convert would leave the row buffer unwritten.
  if (!IsAcceptedPixelFormat(sourceFormat) || !IsAcceptedPixelFormat(destinationFormat)) return;
  if (settings->pointCount < 0 ||
      (settings->pointCount > 0 && (settings->curveX == nullptr || settings->curveY == nullptr))) {
    return;
  }

  // Zero-filled, so that a spline that cannot be prepared leaves zeros rather than unset values.
  std::unique_ptr<float[]> secondDerivatives(
      new (std::nothrow) float[static_cast<size_t>(settings->pointCount)]());
  int32_t usedPointCount = 0;
  CountCurvePoints(settings, &usedPointCount);
  if (!secondDerivatives) return;
  const size_t usedPoints = static_cast<size_t>(usedPointCount < 0 ? 0 : usedPointCount);
  PrepareCurveSpline(settings->curveX, settings->curveY, usedPoints, secondDerivatives.get());

  const PreparedQualifier qualifier = PrepareQualifier(settings->qualifier);
  const CurveRowTable curve =
      PrepareCurveRowTable(settings->curveX, settings->curveY, secondDerivatives.get(), usedPoints);
  const BlendRowFunctions blends = BlendRowsFor(DetectSimdTarget());
  const int qualifierIndex = SelectQualifierKernelIndex(&settings->qualifier);
  const QualifierRowKernel rowKernel =
      QualifierRowKernelsFor(DetectSimdTarget())[static_cast<size_t>(qualifierIndex)];
  const bool framesShareMemory =
      FramesShareMemory(sourcePixels, sourceRowBytes, sourceFormat, destinationPixels,
                        destinationRowBytes, destinationFormat, width, height);
  const FrameJob job{
      static_cast<const unsigned char*>(sourcePixels),
      sourceRowBytes,
      sourceFormat,
      static_cast<unsigned char*>(destinationPixels),
      destinationRowBytes,
      destinationFormat,
      width,
      height,
      settings,
      rowKernel,
      &qualifier,
      BlendForOutputMode(
          blends, settings->outputMode, sourceFormat != kWorkingPixelFormat,
          StreamsComposite(*settings, sourceFormat, destinationFormat, width, height)),
      blends.compositeUntouched,
      CopyFunction(blends, *settings, framesShareMemory, destinationFormat, width, height),
      &curve,
      QualifierLimitsChannels(qualifierIndex),
      KeepsEveryPixel(*settings, qualifierIndex,
                      IsIdentityCurve(settings->curveX, settings->curveY, usedPoints)),
      framesShareMemory};

  const uint64_t rowBufferBytes = static_cast<uint64_t>(width) * kWorkingPixelBytes;
  if (rowBufferBytes <= kStackBufferLimit) {
    // Only the bytes this width needs, so that narrow frames leave the stack to the filters.
    float* stackRow =
        static_cast<float*>(__builtin_alloca_with_align(static_cast<size_t>(rowBufferBytes), 128));
    RunPasses(*this, job, stackRow);
    return;
  }
  ScopedTransientBlock lentRow(rowBufferBytes);
  // Without a row buffer nothing can be rendered; the frame is left as it was.
  if (lentRow.pointer() == nullptr) return;
  RunPasses(*this, job, static_cast<float*>(lentRow.pointer()));
}
