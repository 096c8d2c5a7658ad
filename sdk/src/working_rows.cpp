// SIMD row kernels between the working format and the seven other formats, compiled for SSE4 and
// AVX2 through Highway's foreach_target; the arithmetic repeats the reference rows operation for
// operation, so every target gives the reference's bytes. The baseline runs the reference rows
// themselves: they are SSE2 code already, and Highway's baseline here is one lane wide.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "working_rows.cpp"
#include "working_rows.h"

#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "colour_matrix.h"
#include "reference_rows.h"
#include "row_routine.h"
#include "sample_codec.h"
#include "service_format.h"

#if HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2
HWY_BEFORE_NAMESPACE();
namespace vxfx_service {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using DI = hn::RebindToSigned<DF>;
using DU = hn::RebindToUnsigned<DF>;
using DU64 = hn::Repartition<uint64_t, DF>;
using VF = hn::Vec<DF>;

// As many pixels as a vector has float lanes, in four vectors; vector k holds the samples of the
// k-th quarter of the pixels, one pixel per 128-bit block, in memory order.
struct PixelGroup {
  VF part[4];
};

// Swaps samples and pixels within each 128-bit block: afterwards part[i] holds sample i of every
// pixel of the group. Its own inverse.
HWY_INLINE void Transpose(PixelGroup& g) {
  const DF df;
  const DU64 d64;
  const VF low01 = hn::InterleaveLower(df, g.part[0], g.part[1]);
  const VF low23 = hn::InterleaveLower(df, g.part[2], g.part[3]);
  const VF high01 = hn::InterleaveUpper(df, g.part[0], g.part[1]);
  const VF high23 = hn::InterleaveUpper(df, g.part[2], g.part[3]);
  const auto Lower = [&](VF a, VF b) HWY_ATTR {
    return hn::BitCast(df, hn::InterleaveLower(d64, hn::BitCast(d64, a), hn::BitCast(d64, b)));
  };
  const auto Upper = [&](VF a, VF b) HWY_ATTR {
    return hn::BitCast(df, hn::InterleaveUpper(d64, hn::BitCast(d64, a), hn::BitCast(d64, b)));
  };
  g.part[0] = Lower(low01, low23);
  g.part[1] = Upper(low01, low23);
  g.part[2] = Lower(high01, high23);
  g.part[3] = Upper(high01, high23);
}

// RgbToYuv and YuvToRgb of colour_matrix.h, on one sample of every pixel per argument.
template <ColourModel Model>
HWY_INLINE void RgbToYuv(VF& first, VF& second, VF& third) {
  const DF df;
  constexpr RgbToYuvFactors f = RgbToYuvFactorsOf(Model);
  const VF b = first;
  const VF g = second;
  const VF r = third;
  const VF y = g + hn::Set(df, f.kr) * (r - g) + hn::Set(df, f.kb) * (b - g);
  first = (r - y) * hn::Set(df, f.vScale);
  second = (b - y) * hn::Set(df, f.uScale);
  third = y;
}

template <ColourModel Model>
HWY_INLINE void YuvToRgb(VF& first, VF& second, VF& third) {
  const DF df;
  constexpr YuvToRgbFactors f = YuvToRgbFactorsOf(Model);
  const VF v = first;
  const VF u = second;
  const VF y = third;
  first = y + hn::Set(df, f.bFromU) * u;
  second = y - hn::Set(df, f.gFromU) * u - hn::Set(df, f.gFromV) * v;
  third = y + hn::Set(df, f.rFromV) * v;
}

template <ColourModel From, ColourModel To>
HWY_INLINE void ChangeColourModel(PixelGroup& g) {
  Transpose(g);
  if constexpr (From == ColourModel::kRgb) {
    RgbToYuv<To>(g.part[0], g.part[1], g.part[2]);
  } else if constexpr (To == ColourModel::kRgb) {
    YuvToRgb<From>(g.part[0], g.part[1], g.part[2]);
  } else {
    YuvToRgb<From>(g.part[0], g.part[1], g.part[2]);
    RgbToYuv<To>(g.part[0], g.part[1], g.part[2]);
  }
  Transpose(g);
}

// The stored samples of one format and its levels, as vectors repeating every four lanes; built
// once per row.
template <SampleType Type, bool Yuv>
struct GroupCodec {
  static constexpr int64_t kBytes = BytesPerPixel(Type);
  using Stored = std::conditional_t<Type == SampleType::kUnsigned8, uint8_t, uint16_t>;
  using DStored = hn::Rebind<Stored, DU>;

  VF offset;
  VF scale;
  VF maximum;

  GroupCodec() {
    const DF df;
    constexpr IntegerLevels levels = LevelsOf(Type, Yuv);
    alignas(16) const float offsets[4] = {levels.offset[0], levels.offset[1], levels.offset[2],
                                          levels.offset[3]};
    alignas(16) const float scales[4] = {levels.scale[0], levels.scale[1], levels.scale[2],
                                         levels.scale[3]};
    offset = hn::LoadDup128(df, offsets);
    scale = hn::LoadDup128(df, scales);
    maximum = hn::Set(df, levels.maximum);
  }

  // The level as a float, then (level - offset) / scale, a true division as in the reference.
  HWY_INLINE void Load(const unsigned char* pixels, PixelGroup& g) const {
    const DF df;
    const DI di;
    const DU du;
    const DStored ds;
    const auto* stored = reinterpret_cast<const Stored*>(pixels);
    const size_t n = hn::Lanes(df);
    for (size_t k = 0; k < 4; ++k) {
      const VF level =
          hn::ConvertTo(df, hn::BitCast(di, hn::PromoteTo(du, hn::LoadU(ds, stored + k * n))));
      g.part[k] = (level - offset) / scale;
    }
  }

  // Clamps to 0..maximum with NaN becoming 0 and rounds ties to even by adding 1.5 * 2^23, as the
  // reference does; the sum's low mantissa bits are then the level itself, so taking away the
  // rounder's bits gives the integer without a float-to-integer conversion.
  HWY_INLINE void Store(PixelGroup& g, unsigned char* pixels) const {
    const DF df;
    const DI di;
    const DStored ds;
    const VF zero = hn::Zero(df);
    const VF rounder = hn::Set(df, 12582912.0f);
    const auto rounderBits = hn::BitCast(di, rounder);
    auto* stored = reinterpret_cast<Stored*>(pixels);
    const size_t n = hn::Lanes(df);
    for (size_t k = 0; k < 4; ++k) {
      VF level = offset + scale * g.part[k];
      level = hn::IfThenElse(level > zero, level, zero);
      level = hn::IfThenElse(level < maximum, level, maximum);
      const auto whole = hn::BitCast(di, level + rounder) - rounderBits;
      hn::StoreU(hn::DemoteTo(ds, whole), ds, stored + k * n);
    }
  }
};

// Float formats are taken and given as they are.
template <bool Yuv>
struct GroupCodec<SampleType::kFloat32, Yuv> {
  static constexpr int64_t kBytes = BytesPerPixel(SampleType::kFloat32);

  HWY_INLINE void Load(const unsigned char* pixels, PixelGroup& g) const {
    const DF df;
    const auto* samples = reinterpret_cast<const float*>(pixels);
    const size_t n = hn::Lanes(df);
    for (size_t k = 0; k < 4; ++k) g.part[k] = hn::LoadU(df, samples + k * n);
  }

  HWY_INLINE void Store(PixelGroup& g, unsigned char* pixels) const {
    const DF df;
    auto* samples = reinterpret_cast<float*>(pixels);
    const size_t n = hn::Lanes(df);
    for (size_t k = 0; k < 4; ++k) hn::StoreU(g.part[k], df, samples + k * n);
  }
};

template <size_t Place>
using CodecAt = GroupCodec<kServiceFormats[Place].sampleType,
                           kServiceFormats[Place].model != ColourModel::kRgb>;

// A group is read whole before it is written, so a run converted onto itself between formats of
// one pixel size stays intact, as with the reference.
template <size_t From, size_t To>
HWY_INLINE void ConvertGroup(const CodecAt<From>& in, const CodecAt<To>& out,
                             const unsigned char* source, unsigned char* destination) {
  constexpr ColourModel kFromModel = kServiceFormats[From].model;
  constexpr ColourModel kToModel = kServiceFormats[To].model;
  PixelGroup g;
  in.Load(source, g);
  if constexpr (kFromModel != kToModel) ChangeColourModel<kFromModel, kToModel>(g);
  out.Store(g, destination);
}

// The last pixels short of a group go through a zeroed group-sized buffer, as in the reference.
template <size_t From, size_t To>
void ConvertRow(const unsigned char* source, unsigned char* destination, int64_t pixelCount) {
  constexpr int64_t kInBytes = CodecAt<From>::kBytes;
  constexpr int64_t kOutBytes = CodecAt<To>::kBytes;
  constexpr int64_t kMostLanes = HWY_MAX_BYTES / sizeof(float);
  const CodecAt<From> in;
  const CodecAt<To> out;
  const auto groupPixels = static_cast<int64_t>(hn::Lanes(DF()));
  int64_t done = 0;
  for (; done + groupPixels <= pixelCount; done += groupPixels) {
    ConvertGroup<From, To>(in, out, source + done * kInBytes, destination + done * kOutBytes);
  }
  const int64_t rest = pixelCount - done;
  if (rest > 0) {
    unsigned char inBuffer[kMostLanes * kInBytes] = {};
    unsigned char outBuffer[kMostLanes * kOutBytes];
    std::memcpy(inBuffer, source + done * kInBytes, static_cast<size_t>(rest * kInBytes));
    ConvertGroup<From, To>(in, out, inBuffer, outBuffer);
    std::memcpy(destination + done * kOutBytes, outBuffer, static_cast<size_t>(rest * kOutBytes));
  }
}

constexpr size_t kFormatCount = kServiceFormats.size();

// Indexed by the other format's place; the working format's own entry is null.
struct WorkingRowTable {
  std::array<RowRoutine, kFormatCount> toWorking;
  std::array<RowRoutine, kFormatCount> fromWorking;
};

template <size_t... Places>
constexpr WorkingRowTable MakeWorkingRowTable(std::index_sequence<0, Places...>) {
  return {{{nullptr, &ConvertRow<Places, kWorkingPlace>...}},
          {{nullptr, &ConvertRow<kWorkingPlace, Places>...}}};
}

static_assert(kWorkingPlace == 0, "the table below leaves out place 0 as the working format");

RowRoutine FindWorkingRowRoutine(size_t from, size_t to) {
  static constexpr WorkingRowTable kTable =
      MakeWorkingRowTable(std::make_index_sequence<kFormatCount>{});
  if (from == kWorkingPlace && to != kWorkingPlace) return kTable.fromWorking[to];
  if (to == kWorkingPlace && from != kWorkingPlace) return kTable.toWorking[from];
  return nullptr;
}

}  // namespace HWY_NAMESPACE
}  // namespace vxfx_service
HWY_AFTER_NAMESPACE();
#endif

#if HWY_ONCE
namespace vxfx_service {

RowRoutine WorkingRowRoutine(SimdTarget target, size_t from, size_t to) {
  switch (target) {
#if HWY_TARGETS & HWY_AVX2
    case SimdTarget::kAvx2:
      return N_AVX2::FindWorkingRowRoutine(from, to);
#endif
#if HWY_TARGETS & HWY_SSE4
    case SimdTarget::kSse4:
      return N_SSE4::FindWorkingRowRoutine(from, to);
#endif
    default:
      break;
  }
  const bool oneEndWorking = (from == kWorkingPlace) != (to == kWorkingPlace);
  return oneEndWorking ? ReferenceRowRoutine(from, to) : nullptr;
}

}  // namespace vxfx_service
#endif
