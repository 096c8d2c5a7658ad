// The frame pipeline: qualifier mask (optionally softened over the whole frame), the luma curve
// blended by the mask, and the output mode, row by row in the working format.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "qualifier/qualifier_kernel.h"
#include "qualifier/soften_mask.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "render/pixel_row_conversion.h"
#include "host_services/scoped_transient_block.h"

namespace {

// Work areas up to this size live on the stack; larger ones are lent by the conversion service.
constexpr uint64_t kStackBufferLimit = 262144;
constexpr int32_t kWorkingPixelBytes = 16;
constexpr int32_t kWorkingChannels = 4;

// Pixels whose mask is below this skip the curve; a NaN mask is not below it.
constexpr float kMaskThreshold = 0.001f;
static_assert(std::bit_cast<uint32_t>(kMaskThreshold) == 0x3a83126fu);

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
  QualifierKernel kernel;
  const float* secondDerivatives;
  size_t usedPointCount;
};

// Row y of a frame; the offset is taken in 64 bits so that large frames neither wrap nor overflow.
template <typename Byte>
Byte* RowAt(Byte* pixels, int32_t rowBytes, int32_t y) {
  return pixels + static_cast<ptrdiff_t>(y) * static_cast<ptrdiff_t>(rowBytes);
}

// The row as working-format pixels: the frame's own memory when it is already in the working
// format, otherwise its conversion into the row buffer; null when the row cannot be converted.
const float* ReadWorkingRow(const unsigned char* row, PixelFormat format, float* rowBuffer,
                            int32_t width) {
  if (format == kWorkingPixelFormat) return reinterpret_cast<const float*>(row);
  if (!ConvertRowToWorkingFormat(row, format, rowBuffer, width)) return nullptr;
  return rowBuffer;
}

float KernelMask(const FrameJob& job, const float* pixel) {
  const float v = pixel[0];
  const float u = pixel[1];
  const float y = pixel[2];
  return job.kernel(&y, &u, &v, &job.settings->qualifier);
}

// The whole frame's mask, one value per pixel, row by row; rows that cannot be read stay 0.
void ComputeMaskPlane(const FrameJob& job, float* rowBuffer, float* maskPlane) {
  for (int32_t y = 0; y < job.height; ++y) {
    const unsigned char* sourceRow = RowAt(job.source, job.sourceRowBytes, y);
    const float* in = ReadWorkingRow(sourceRow, job.sourceFormat, rowBuffer, job.width);
    if (in == nullptr) continue;
    float* maskRow = maskPlane + static_cast<ptrdiff_t>(y) * job.width;
    for (int32_t x = 0; x < job.width; ++x) {
      maskRow[x] = KernelMask(job, in + static_cast<ptrdiff_t>(x) * kWorkingChannels);
    }
  }
}

// Two zero-filled planes of width × height floats; both null unless both could be had, or when
// a row stride in bytes would not fit the filter's 32-bit stride.
struct MaskPlanes {
  std::unique_ptr<float[]> mask;
  std::unique_ptr<float[]> scratch;
};

MaskPlanes ObtainMaskPlanes(int32_t width, int32_t height) {
  MaskPlanes planes;
  const uint64_t stride = static_cast<uint64_t>(width) * sizeof(float);
  if (stride > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return planes;
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (count > std::numeric_limits<size_t>::max() / sizeof(float)) return planes;
  planes.mask.reset(new (std::nothrow) float[static_cast<size_t>(count)]());
  planes.scratch.reset(new (std::nothrow) float[static_cast<size_t>(count)]());
  if (!planes.mask || !planes.scratch) return MaskPlanes{};
  return planes;
}

// Rows then columns; the softened mask ends in the mask plane.
void SoftenMaskPlane(const FrameJob& job, MaskPlanes& planes) {
  const int32_t stride = job.width * static_cast<int32_t>(sizeof(float));
  const QualifierSettings& qualifier = job.settings->qualifier;
  SoftenMask(planes.mask.get(), stride, planes.scratch.get(), stride, job.width, job.height,
             static_cast<double>(qualifier.softenSigmaX), kSoftenRows);
  SoftenMask(planes.scratch.get(), stride, planes.mask.get(), stride, job.width, job.height,
             static_cast<double>(qualifier.softenSigmaY), kSoftenColumns);
}

enum class WrittenMode { kComposite, kLuma, kMask };

// One variant per output mode and mask source, chosen once per frame, so the pixel loop carries
// no test of either.
template <WrittenMode kMode, bool kMaskFromPlane>
void RunMainPass(const LumaCurveFilterRenderer& renderer, const FrameJob& job, float* rowBuffer,
                 const float* maskPlane) {
  const RenderSettings& settings = *job.settings;
  const bool destinationIsWorking = job.destinationFormat == kWorkingPixelFormat;
  for (int32_t y = 0; y < job.height; ++y) {
    const unsigned char* sourceRow = RowAt(job.source, job.sourceRowBytes, y);
    unsigned char* destinationRow = RowAt(job.destination, job.destinationRowBytes, y);
    const float* maskRow = nullptr;
    if constexpr (kMaskFromPlane) maskRow = maskPlane + static_cast<ptrdiff_t>(y) * job.width;
    const float* in = ReadWorkingRow(sourceRow, job.sourceFormat, rowBuffer, job.width);
    float* out = destinationIsWorking ? reinterpret_cast<float*>(destinationRow) : rowBuffer;
    if (in != nullptr) {
      for (int32_t x = 0; x < job.width; ++x) {
        const ptrdiff_t offset = static_cast<ptrdiff_t>(x) * kWorkingChannels;
        const float v = in[offset];
        const float u = in[offset + 1];
        const float luma = in[offset + 2];
        const float alpha = in[offset + 3];
        float mask;
        if constexpr (kMaskFromPlane) {
          mask = maskRow[x];
        } else {
          mask = KernelMask(job, in + offset);
        }
        float* pixel = out + offset;
        if constexpr (kMode == WrittenMode::kMask) {
          pixel[0] = 0.0f;
          pixel[1] = 0.0f;
          pixel[2] = mask;
          pixel[3] = 1.0f;
        } else {
          float curved = luma;
          if (!(mask < kMaskThreshold)) {
            const float c =
                renderer.EvaluateCurve(settings.curveX, settings.curveY, job.secondDerivatives,
                                       job.usedPointCount, luma * 255.0f);
            curved = ((c / 255.0f) - luma) * mask + luma;
          }
          if constexpr (kMode == WrittenMode::kLuma) {
            pixel[0] = 0.0f;
            pixel[1] = 0.0f;
            pixel[2] = curved;
            pixel[3] = 1.0f;
          } else {
            pixel[0] = v;
            pixel[1] = u;
            pixel[2] = curved;
            pixel[3] = alpha;
          }
        }
      }
      if (!destinationIsWorking) {
        ConvertRowFromWorkingFormat(rowBuffer, destinationRow, job.destinationFormat, job.width);
      }
    }
  }
}

template <WrittenMode kMode>
void RunMainPassFor(const LumaCurveFilterRenderer& renderer, const FrameJob& job, float* rowBuffer,
                    const float* maskPlane) {
  if (maskPlane != nullptr) {
    RunMainPass<kMode, true>(renderer, job, rowBuffer, maskPlane);
  } else {
    RunMainPass<kMode, false>(renderer, job, rowBuffer, nullptr);
  }
}

void RunPasses(const LumaCurveFilterRenderer& renderer, const FrameJob& job, float* rowBuffer) {
  MaskPlanes planes;
  if (job.settings->qualifier.soften > 0.0f) {
    planes = ObtainMaskPlanes(job.width, job.height);
    if (planes.mask) {
      ComputeMaskPlane(job, rowBuffer, planes.mask.get());
      SoftenMaskPlane(job, planes);
    }
  }
  const float* maskPlane = planes.mask.get();
  switch (job.settings->outputMode) {
    case kOutputModeLuma:
      RunMainPassFor<WrittenMode::kLuma>(renderer, job, rowBuffer, maskPlane);
      break;
    case kOutputModeMask:
      RunMainPassFor<WrittenMode::kMask>(renderer, job, rowBuffer, maskPlane);
      break;
    default:
      RunMainPassFor<WrittenMode::kComposite>(renderer, job, rowBuffer, maskPlane);
      break;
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
  const QualifierKernel kernel = SelectQualifierKernel(&settings->qualifier);
  int32_t usedPointCount = 0;
  CountCurvePoints(settings, &usedPointCount);
  if (!secondDerivatives) return;
  const size_t usedPoints = static_cast<size_t>(usedPointCount < 0 ? 0 : usedPointCount);
  PrepareCurveSpline(settings->curveX, settings->curveY, usedPoints, secondDerivatives.get());

  const FrameJob job{static_cast<const unsigned char*>(sourcePixels),
                     sourceRowBytes,
                     sourceFormat,
                     static_cast<unsigned char*>(destinationPixels),
                     destinationRowBytes,
                     destinationFormat,
                     width,
                     height,
                     settings,
                     kernel,
                     secondDerivatives.get(),
                     usedPoints};

  const uint64_t rowBufferBytes = static_cast<uint64_t>(width) * kWorkingPixelBytes;
  if (rowBufferBytes <= kStackBufferLimit) {
    alignas(16) float stackRow[kStackBufferLimit / sizeof(float)];
    RunPasses(*this, job, stackRow);
    return;
  }
  ScopedTransientBlock lentRow(rowBufferBytes);
  // Without a row buffer nothing can be rendered; the frame is left as it was.
  if (lentRow.pointer() == nullptr) return;
  RunPasses(*this, job, static_cast<float*>(lentRow.pointer()));
}
