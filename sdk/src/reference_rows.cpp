// Portable row conversions between any two of the service's formats, four pixels at a time in
// the compiler's vector lanes. The routine for a pair of formats comes from a table generated at
// compile time, so the per-pixel code carries no format switch.
#include "reference_rows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "colour_matrix.h"
#include "colour_overflow.h"
#include "pixel_lanes.h"
#include "sample_codec.h"
#include "service_format.h"

namespace vxfx_service {
namespace {

template <size_t Index>
using CodecOf = SampleCodec<kServiceFormats[Index].sampleType,
                            kServiceFormats[Index].model != ColourModel::kRgb>;

// The rare quad whose change of model gave an infinite or NaN sample, converted again from its
// source pixel by pixel with the repair. Out of line, and reading the source anew, so that the
// common path keeps its samples in registers and does not spill a copy of them.
template <size_t From, size_t To>
[[gnu::noinline, gnu::cold]] void ConvertQuadRepairing(const unsigned char* source,
                                                       unsigned char* destination) {
  constexpr ColourModel kFromModel = kServiceFormats[From].model;
  constexpr ColourModel kToModel = kServiceFormats[To].model;
  PixelQuad quad;
  CodecOf<From>::LoadQuad(source, quad);
  Transpose(quad);
  const PixelQuad before = quad;
  ChangeColourModel<kFromModel, kToModel>(quad.pixel[0], quad.pixel[1], quad.pixel[2]);
  for (int lane = 0; lane < 4; ++lane) {
    const float in[3] = {before.pixel[0][lane], before.pixel[1][lane], before.pixel[2][lane]};
    float out[3] = {quad.pixel[0][lane], quad.pixel[1][lane], quad.pixel[2][lane]};
    RepairOverflowedPixel<kFromModel, kToModel>(in, out);
    quad.pixel[0][lane] = out[0];
    quad.pixel[1][lane] = out[1];
    quad.pixel[2][lane] = out[2];
  }
  Transpose(quad);
  CodecOf<To>::StoreQuad(destination, quad);
}

// Four pixels: all four are read before any is written, so a run converted onto itself between
// formats of one pixel size stays intact. Within one colour model the samples are only rescaled;
// a change of model works on the transposed quad, one sample of four pixels per lane set. Only
// float sources can overflow it.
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
    if constexpr (kServiceFormats[From].sampleType == SampleType::kFloat32) {
      if (HasNonFiniteLane(SumShowingNonFinite<kToModel>(quad.pixel[0], quad.pixel[1],
                                                         quad.pixel[2]))) [[unlikely]] {
        ConvertQuadRepairing<From, To>(source, destination);
        return;
      }
    }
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

RowRoutine ReferenceRowRoutine(size_t from, size_t to) {
  return kRowRoutines[from * kFormatCount + to];
}

}  // namespace vxfx_service
