// Run conversions between any two of the service's formats, one row at a time. The row routine
// for a pair of formats is chosen once per call from a table generated at compile time, so the
// per-pixel code carries no format switch; pixels go four at a time through SIMD lanes.
#include <vxfx/vxfx_pixel_service.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "colour_matrix.h"
#include "pixel_lanes.h"
#include "sample_codec.h"
#include "service_format.h"

namespace vxfx_service {
namespace {

using RowRoutine = void (*)(const unsigned char* source, unsigned char* destination,
                            int64_t pixelCount);

template <size_t Index>
using CodecOf = SampleCodec<kServiceFormats[Index].sampleType,
                            kServiceFormats[Index].model != ColourModel::kRgb>;

// Four pixels: all four are read before any is written, so a run converted onto itself between
// formats of one pixel size stays intact. Within one colour model the samples are only rescaled;
// a change of model works on the transposed quad, one sample of four pixels per lane set.
template <size_t From, size_t To>
[[gnu::always_inline]] inline void ConvertQuad(const unsigned char* source,
                                               unsigned char* destination) {
  constexpr ColourModel kFromModel = kServiceFormats[From].model;
  constexpr ColourModel kToModel = kServiceFormats[To].model;
  PixelQuad quad;
  CodecOf<From>::LoadQuad(source, quad);
  if constexpr (kFromModel != kToModel) {
    Transpose(quad);
    ChangeColourModel<kFromModel, kToModel>(quad.pixel[0], quad.pixel[1], quad.pixel[2]);
    Transpose(quad);
  }
  CodecOf<To>::StoreQuad(destination, quad);
}

template <size_t From, size_t To>
void ConvertRow(const unsigned char* source, unsigned char* destination, int64_t pixelCount) {
  using In = CodecOf<From>;
  using Out = CodecOf<To>;
  if constexpr (From == To) {
    std::memmove(destination, source, static_cast<size_t>(pixelCount * In::kBytes));
  } else {
    int64_t done = 0;
    for (; done + 4 <= pixelCount; done += 4) {
      ConvertQuad<From, To>(source + done * In::kBytes, destination + done * Out::kBytes);
    }
    const int64_t rest = pixelCount - done;
    if (rest > 0) {
      unsigned char in[4 * In::kBytes] = {};
      unsigned char out[4 * Out::kBytes];
      std::memcpy(in, source + done * In::kBytes, static_cast<size_t>(rest * In::kBytes));
      ConvertQuad<From, To>(in, out);
      std::memcpy(destination + done * Out::kBytes, out, static_cast<size_t>(rest * Out::kBytes));
    }
  }
}

constexpr size_t kFormatCount = kServiceFormats.size();

template <size_t... Pairs>
constexpr std::array<RowRoutine, sizeof...(Pairs)> MakeRowRoutines(std::index_sequence<Pairs...>) {
  return {{&ConvertRow<Pairs / kFormatCount, Pairs % kFormatCount>...}};
}

constexpr size_t kPairCount = kFormatCount * kFormatCount;

// Indexed by source place * kFormatCount + destination place.
constexpr std::array<RowRoutine, kPairCount> kRowRoutines =
    MakeRowRoutines(std::make_index_sequence<kPairCount>{});

}  // namespace
}  // namespace vxfx_service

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

  const RowRoutine convertRow =
      kRowRoutines[static_cast<size_t>(from) * kFormatCount + static_cast<size_t>(to)];
  const auto* sourceRow = static_cast<const unsigned char*>(source);
  auto* destinationRow = static_cast<unsigned char*>(destination);
  for (int64_t row = 0; row < rowCount; ++row) {
    convertRow(sourceRow + row * sourceStep, destinationRow + row * destinationStep, pixels);
  }
  return VX_SERVICE_OK;
}
