// Run conversions between any two of the service's formats, one row at a time. Rows to and from
// the working format go through the SIMD kernels of the best target the processor runs; every
// other pair through the portable reference rows.
#include <simd/simd_target.h>
#include <vxfx/vxfx_pixel_service.h>

#include <cstddef>
#include <cstdint>

#include "reference_rows.h"
#include "sample_codec.h"
#include "service_format.h"
#include "working_rows.h"

extern "C" int32_t PixelConvert(const void* source, int32_t sourceStride, uint32_t sourceFormat,
                                void* destination, int32_t destinationStride,
                                uint32_t destinationFormat, int32_t pixelsPerRow, int32_t rowCount,
                                int32_t channels) {
  using namespace vxfx_service;
  if (channels != 4) return VX_SERVICE_ERR_CHANNELS;
  const ptrdiff_t from = FindServiceFormat(sourceFormat);
  const ptrdiff_t to = FindServiceFormat(destinationFormat);
  if (from == kNoServiceFormat || to == kNoServiceFormat) return VX_SERVICE_ERR_FORMAT;
  if (source == nullptr || destination == nullptr || pixelsPerRow < 0 || rowCount < 0) {
    return VX_SERVICE_ERR_ARGUMENT;
  }
  if (pixelsPerRow == 0 || rowCount == 0) return VX_SERVICE_OK;

  const int64_t pixels = pixelsPerRow;
  const int64_t sourceStep =
      sourceStride != 0 ? sourceStride : pixels * BytesPerPixel(kServiceFormats[from].sampleType);
  const int64_t destinationStep = destinationStride != 0
                                      ? destinationStride
                                      : pixels * BytesPerPixel(kServiceFormats[to].sampleType);
  if (from == to && source == destination && sourceStep == destinationStep) return VX_SERVICE_OK;

  RowRoutine convertRow =
      WorkingRowRoutine(DetectSimdTarget(), static_cast<size_t>(from), static_cast<size_t>(to));
  if (convertRow == nullptr) {
    convertRow = ReferenceRowRoutine(static_cast<size_t>(from), static_cast<size_t>(to));
  }
  const auto* sourceRow = static_cast<const unsigned char*>(source);
  auto* destinationRow = static_cast<unsigned char*>(destination);
  for (int64_t row = 0; row < rowCount; ++row) {
    convertRow(sourceRow + row * sourceStep, destinationRow + row * destinationStep, pixels);
  }
  return VX_SERVICE_OK;
}
