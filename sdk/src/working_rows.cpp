// SIMD row kernels between the working format and the seven other formats, compiled for SSE4, AVX2
// and AVX-512 through Highway's foreach_target; the arithmetic repeats the reference rows operation
// for operation, so every target gives the reference's bytes. The baseline runs the reference rows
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
#include "colour_overflow.h"
#include "reference_rows.h"
#include "row_routine.h"
#include "sample_codec.h"
#include "service_format.h"

#if HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
HWY_BEFORE_NAMESPACE();
namespace vxfx_service {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using DF = hn::ScalableTag<float>;
using DI = hn::RebindToSigned<DF>;
using DU = hn::RebindToUnsigned<DF>;
using DU64 = hn::Repartition<uint64_t, DF>;
using DHalf = hn::Half<DF>;
using VF = hn::Vec<DF>;
using VU = hn::Vec<DU>;

// As many pixels as a vector has float lanes, one sample per vector, pixels in memory order.
struct SamplePlanes {
  VF sample[4];
};

// Swaps samples and pixels within each 128-bit block of four vectors. Its own inverse.
HWY_INLINE void TransposeBlocks(VF& a, VF& b, VF& c, VF& d) {
  const DF df;
  const DU64 d64;
  const VF low01 = hn::InterleaveLower(df, a, b);
  const VF low23 = hn::InterleaveLower(df, c, d);
  const VF high01 = hn::InterleaveUpper(df, a, b);
  const VF high23 = hn::InterleaveUpper(df, c, d);
  const auto Lower = [&](VF x, VF y) HWY_ATTR {
    return hn::BitCast(df, hn::InterleaveLower(d64, hn::BitCast(d64, x), hn::BitCast(d64, y)));
  };
  const auto Upper = [&](VF x, VF y) HWY_ATTR {
    return hn::BitCast(df, hn::InterleaveUpper(d64, hn::BitCast(d64, x), hn::BitCast(d64, y)));
  };
  a = Lower(low01, low23);
  b = Upper(low01, low23);
  c = Lower(high01, high23);
  d = Upper(high01, high23);
}

#if HWY_TARGET == HWY_AVX2 || HWY_TARGET == HWY_AVX3
// Lane i of the result is lane index[i] of v; the tables are constants, one load each.
template <class D, size_t kLanes>
HWY_INLINE hn::Vec<D> PickLanes(D d, hn::Vec<D> v, const int32_t (&index)[kLanes]) {
  static_assert(kLanes == hn::MaxLanes(D()), "one index per lane");
  return hn::TableLookupLanes(v, hn::SetTableIndices(d, index));
}
#endif

#if HWY_TARGET == HWY_AVX2
// A float group taken whole holds pixel kFloatGroupOrder[i] in lane i; the second table puts such
// lanes back in pixel order.
alignas(32) constexpr int32_t kFloatGroupOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};
alignas(32) constexpr int32_t kPixelOrderOfFloatGroup[8] = {0, 4, 1, 5, 2, 6, 3, 7};
#endif

#if HWY_TARGET == HWY_AVX3

// Lane 4i + j goes to lane 4j + i: the transpose of four blocks of four, its own inverse. Every
// group holds its pixels in the float groups' lane order, pixel kTransposeOfBlocks[i] in lane i
// (and pixel i in lane kTransposeOfBlocks[i]).
alignas(64) constexpr int32_t kTransposeOfBlocks[16] = {0, 4, 8,  12, 1, 5, 9,  13,
                                                        2, 6, 10, 14, 3, 7, 11, 15};

// A 16-bit pixel is two 32-bit words, samples 0 and 1, then 2 and 3. Taking the words of a group
// apart, lane i of the pair vector `pair` takes that word of its pixel, out of the group's 32
// words; putting them back, word w of the half `half` takes its word from its pixel's lane, of the
// first pair vector or (index + 16) of the second.
struct WordIndices {
  alignas(64) int32_t index[16];
};

constexpr WordIndices WordsOfPair(int32_t pair) {
  WordIndices w{};
  for (int32_t lane = 0; lane < 16; ++lane) w.index[lane] = 2 * kTransposeOfBlocks[lane] + pair;
  return w;
}

constexpr WordIndices WordsOfHalf(int32_t half) {
  WordIndices w{};
  for (int32_t word = 0; word < 16; ++word) {
    w.index[word] = 16 * (word % 2) + kTransposeOfBlocks[8 * half + word / 2];
  }
  return w;
}

// Lane i of the result is lane index[i] of the 32 lanes of a followed by b.
HWY_INLINE VU PickFromTwo(VU a, VU b, const WordIndices& indices) {
  return VU{_mm512_permutex2var_epi32(a.raw, _mm512_load_si512(indices.index), b.raw)};
}
#endif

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
HWY_INLINE void ChangeColourModel(SamplePlanes& p) {
  if constexpr (From == ColourModel::kRgb) {
    RgbToYuv<To>(p.sample[0], p.sample[1], p.sample[2]);
  } else if constexpr (To == ColourModel::kRgb) {
    YuvToRgb<From>(p.sample[0], p.sample[1], p.sample[2]);
  } else {
    YuvToRgb<From>(p.sample[0], p.sample[1], p.sample[2]);
    RgbToYuv<To>(p.sample[0], p.sample[1], p.sample[2]);
  }
}

// Integer samples: level = offset + scale * value per sample, as in the reference codec.
template <SampleType Type, bool Yuv>
struct GroupCodec {
  static constexpr int64_t kBytes = BytesPerPixel(Type);
  static constexpr IntegerLevels kLevels = LevelsOf(Type, Yuv);

  // (level - offset) / scale, a true division as in the reference. Without kPixelOrder, 8-bit
  // pixels take the float groups' lane order (see below); with AVX2 16-bit ones stay in pixel
  // order, which the float groups then keep too. With AVX-512 every group takes that lane order.
  template <bool kPixelOrder>
  static HWY_INLINE void Load(const unsigned char* pixels, SamplePlanes& p) {
    const DU du;
    const auto* words = reinterpret_cast<const uint32_t*>(pixels);
    VU stored[4];
    if constexpr (Type == SampleType::kUnsigned8) {
      // One pixel per 32-bit lane, samples in its bytes.
      VU whole = hn::LoadU(du, words);
#if HWY_TARGET == HWY_AVX2
      if constexpr (!kPixelOrder) {
        whole = PickLanes(du, whole, kFloatGroupOrder);
      }
#elif HWY_TARGET == HWY_AVX3
      static_assert(!kPixelOrder, "AVX-512 groups take the float groups' lane order");
      whole = PickLanes(du, whole, kTransposeOfBlocks);
#endif
      const VU byte = hn::Set(du, 0xFF);
      stored[0] = hn::And(whole, byte);
      stored[1] = hn::And(hn::ShiftRight<8>(whole), byte);
      stored[2] = hn::And(hn::ShiftRight<16>(whole), byte);
      stored[3] = hn::ShiftRight<24>(whole);
    } else {
      // Two 32-bit lanes per pixel: the first holds samples 0 and 1, the second 2 and 3.
      const VU low = hn::LoadU(du, words);
      const VU high = hn::LoadU(du, words + hn::Lanes(du));
#if HWY_TARGET == HWY_AVX3
      static_assert(!kPixelOrder, "AVX-512 groups take the float groups' lane order");
      static constexpr WordIndices kFirst = WordsOfPair(0);
      static constexpr WordIndices kSecond = WordsOfPair(1);
      const VU firstPair = PickFromTwo(low, high, kFirst);
      const VU secondPair = PickFromTwo(low, high, kSecond);
#else
      const VU firstPair = hn::ConcatEven(du, high, low);
      const VU secondPair = hn::ConcatOdd(du, high, low);
#endif
      const VU half = hn::Set(du, 0xFFFF);
      stored[0] = hn::And(firstPair, half);
      stored[1] = hn::ShiftRight<16>(firstPair);
      stored[2] = hn::And(secondPair, half);
      stored[3] = hn::ShiftRight<16>(secondPair);
    }
    const DF df;
    const DI di;
#pragma GCC unroll 4
    for (size_t i = 0; i < 4; ++i) {
      const VF level = hn::ConvertTo(df, hn::BitCast(di, stored[i]));
      p.sample[i] = (level - hn::Set(df, kLevels.offset[i])) / hn::Set(df, kLevels.scale[i]);
    }
  }

  // Clamps to 0..maximum, NaN becoming 0 (maxps and minps give their second operand unless the
  // first compares greater or less, the reference's selects exactly), and rounds ties to even by
  // adding 1.5 * 2^23. The sum's low mantissa bits are then the level itself, which is packed
  // straight from them.
  template <bool kPixelOrder>
  static HWY_INLINE void Store(const SamplePlanes& p, unsigned char* pixels) {
    const DF df;
    const DU du;
    const VF zero = hn::Zero(df);
    const VF maximum = hn::Set(df, kLevels.maximum);
    const VF rounder = hn::Set(df, 12582912.0f);
    VU level[4];
#pragma GCC unroll 4
    for (size_t i = 0; i < 4; ++i) {
      VF value = hn::Set(df, kLevels.scale[i]) * p.sample[i];
      // An offset of 0 only turns -0 into +0, which the clamp to 0 does as well.
      if (kLevels.offset[i] != 0.0f) value = hn::Set(df, kLevels.offset[i]) + value;
      value = hn::Min(hn::Max(value, zero), maximum);
      level[i] = hn::BitCast(du, value + rounder);
    }
    auto* words = reinterpret_cast<uint32_t*>(pixels);
    if constexpr (Type == SampleType::kUnsigned8) {
      // Above its level's eight bits a sum holds zeros up to bit 22: shifted left by 16 or 24 it
      // is the sample's byte alone, and the first two samples' bytes need one mask together.
      VU whole = hn::Or(hn::And(hn::Or(level[0], hn::ShiftLeft<8>(level[1])), hn::Set(du, 0xFFFF)),
                        hn::Or(hn::ShiftLeft<16>(level[2]), hn::ShiftLeft<24>(level[3])));
#if HWY_TARGET == HWY_AVX2
      if constexpr (!kPixelOrder) {
        whole = PickLanes(du, whole, kPixelOrderOfFloatGroup);
      }
#elif HWY_TARGET == HWY_AVX3
      static_assert(!kPixelOrder, "AVX-512 groups take the float groups' lane order");
      whole = PickLanes(du, whole, kTransposeOfBlocks);
#endif
      hn::StoreU(whole, du, words);
    } else {
      const VU half = hn::Set(du, 0xFFFF);
      const VU firstPair = hn::Or(hn::And(level[0], half), hn::ShiftLeft<16>(level[1]));
      const VU secondPair = hn::Or(hn::And(level[2], half), hn::ShiftLeft<16>(level[3]));
#if HWY_TARGET == HWY_AVX3
      static_assert(!kPixelOrder, "AVX-512 groups take the float groups' lane order");
      static constexpr WordIndices kLower = WordsOfHalf(0);
      static constexpr WordIndices kUpper = WordsOfHalf(1);
      hn::StoreU(PickFromTwo(firstPair, secondPair, kLower), du, words);
      hn::StoreU(PickFromTwo(firstPair, secondPair, kUpper), du, words + hn::Lanes(du));
#else
      const VU lower = hn::InterleaveLower(du, firstPair, secondPair);
      const VU upper = hn::InterleaveUpper(du, firstPair, secondPair);
#if HWY_TARGET == HWY_AVX2
      // The interleaves work within 128-bit blocks; put the blocks back in pixel order.
      hn::StoreU(hn::ConcatLowerLower(du, upper, lower), du, words);
      hn::StoreU(hn::ConcatUpperUpper(du, upper, lower), du, words + hn::Lanes(du));
#else
      hn::StoreU(lower, du, words);
      hn::StoreU(upper, du, words + hn::Lanes(du));
#endif
#endif
    }
  }
};

// Float formats are taken and given as they are; the pixels of a group are transposed into
// sample planes. With two blocks a vector holds pixels k and k + 4, so that the planes come out
// in pixel order. A group whose other end takes the same lane order needs no pixel order: its
// vectors are then taken and given whole, pixels 2k and 2k + 1 each, which spares the block
// inserts and extracts. With four blocks the vectors are always taken whole, and the planes come
// out with pixels 4i + j in lane 4j + i; the integer end picks its pixels' lanes in that order
// with the permutes it needs anyway (16-bit) or one more (8-bit).
template <bool Yuv>
struct GroupCodec<SampleType::kFloat32, Yuv> {
  static constexpr int64_t kBytes = BytesPerPixel(SampleType::kFloat32);

  template <bool kPixelOrder>
  static HWY_INLINE void Load(const unsigned char* pixels, SamplePlanes& p) {
#if HWY_TARGET == HWY_AVX3
    static_assert(!kPixelOrder, "AVX-512 groups take the float groups' lane order");
#endif
    const auto* samples = reinterpret_cast<const float*>(pixels);
#pragma GCC unroll 4
    for (size_t k = 0; k < 4; ++k) {
#if HWY_TARGET == HWY_AVX2
      if constexpr (kPixelOrder) {
        const DHalf dh;
        p.sample[k] =
            hn::Combine(DF(), hn::LoadU(dh, samples + 4 * (k + 4)), hn::LoadU(dh, samples + 4 * k));
        continue;
      }
#endif
      p.sample[k] = hn::LoadU(DF(), samples + hn::Lanes(DF()) * k);
    }
    TransposeBlocks(p.sample[0], p.sample[1], p.sample[2], p.sample[3]);
  }

  template <bool kPixelOrder>
  static HWY_INLINE void Store(SamplePlanes p, unsigned char* pixels) {
#if HWY_TARGET == HWY_AVX3
    static_assert(!kPixelOrder, "AVX-512 groups take the float groups' lane order");
#endif
    TransposeBlocks(p.sample[0], p.sample[1], p.sample[2], p.sample[3]);
    auto* samples = reinterpret_cast<float*>(pixels);
#pragma GCC unroll 4
    for (size_t k = 0; k < 4; ++k) {
#if HWY_TARGET == HWY_AVX2
      if constexpr (kPixelOrder) {
        const DHalf dh;
        hn::StoreU(hn::LowerHalf(dh, p.sample[k]), dh, samples + 4 * k);
        hn::StoreU(hn::UpperHalf(dh, p.sample[k]), dh, samples + 4 * (k + 4));
        continue;
      }
#endif
      hn::StoreU(p.sample[k], DF(), samples + hn::Lanes(DF()) * k);
    }
  }
};

template <size_t Place>
using CodecAt = GroupCodec<kServiceFormats[Place].sampleType,
                           kServiceFormats[Place].model != ColourModel::kRgb>;

// Whether a group between these formats must hold its pixels in pixel order: the change of model
// and the repair work each lane on its own, so only an end that cannot take the float groups'
// order needs it, 16-bit pixels but for AVX-512.
template <size_t From, size_t To>
inline constexpr bool kNeedsPixelOrder =
    HWY_TARGET != HWY_AVX3 && (kServiceFormats[From].sampleType == SampleType::kUnsigned16 ||
                               kServiceFormats[To].sampleType == SampleType::kUnsigned16);

constexpr size_t kMostLanes = HWY_MAX_BYTES / sizeof(float);

// HasNonFiniteLane of pixel_lanes.h and SumShowingNonFinite of colour_overflow.h.
HWY_INLINE bool HasNonFiniteLane(VF v) { return !hn::AllFalse(DF(), hn::IsNaN(v - v)); }

template <ColourModel To>
HWY_INLINE VF SumShowingNonFinite(VF first, VF second, VF third) {
  if constexpr (To == ColourModel::kRgb) {
    return first + second + third;
  } else {
    return first + second;
  }
}

// The rare group whose change of model gave an infinite or NaN sample, converted again from its
// source: each lane, one pixel, goes through the reference rows' own repair, and the lanes it
// leaves alone keep their bits. Out of line, and reading the source anew, so that the common path
// keeps its planes in registers.
template <size_t From, size_t To>
[[gnu::cold]] HWY_NOINLINE void ConvertGroupRepairing(const unsigned char* source,
                                                      unsigned char* destination) {
  constexpr ColourModel kFromModel = kServiceFormats[From].model;
  constexpr ColourModel kToModel = kServiceFormats[To].model;
  const DF df;
  constexpr bool kPixelOrder = kNeedsPixelOrder<From, To>;
  SamplePlanes planes;
  CodecAt<From>::template Load<kPixelOrder>(source, planes);
  HWY_ALIGN float in[3][kMostLanes];
  HWY_ALIGN float out[3][kMostLanes];
  for (size_t s = 0; s < 3; ++s) hn::Store(planes.sample[s], df, in[s]);
  ChangeColourModel<kFromModel, kToModel>(planes);
  for (size_t s = 0; s < 3; ++s) hn::Store(planes.sample[s], df, out[s]);
  for (size_t lane = 0; lane < hn::Lanes(df); ++lane) {
    const float pixelIn[3] = {in[0][lane], in[1][lane], in[2][lane]};
    float pixelOut[3] = {out[0][lane], out[1][lane], out[2][lane]};
    RepairOverflowedPixel<kFromModel, kToModel>(pixelIn, pixelOut);
    for (size_t s = 0; s < 3; ++s) out[s][lane] = pixelOut[s];
  }
  for (size_t s = 0; s < 3; ++s) planes.sample[s] = hn::Load(df, out[s]);
  CodecAt<To>::template Store<kPixelOrder>(planes, destination);
}

// A group is read whole before it is written, so a run converted onto itself between formats of
// one pixel size stays intact, as with the reference. Only float sources can overflow the change
// of model.
template <size_t From, size_t To>
HWY_INLINE void ConvertGroup(const unsigned char* source, unsigned char* destination) {
  constexpr ColourModel kFromModel = kServiceFormats[From].model;
  constexpr ColourModel kToModel = kServiceFormats[To].model;
  constexpr bool kPixelOrder = kNeedsPixelOrder<From, To>;
  SamplePlanes planes;
  CodecAt<From>::template Load<kPixelOrder>(source, planes);
  if constexpr (kFromModel != kToModel) {
    ChangeColourModel<kFromModel, kToModel>(planes);
    if constexpr (kServiceFormats[From].sampleType == SampleType::kFloat32) {
      if (HasNonFiniteLane(SumShowingNonFinite<kToModel>(planes.sample[0], planes.sample[1],
                                                         planes.sample[2]))) [[unlikely]] {
        ConvertGroupRepairing<From, To>(source, destination);
        return;
      }
    }
  }
  CodecAt<To>::template Store<kPixelOrder>(planes, destination);
}

// The last pixels short of a group go through a zeroed group-sized buffer, as in the reference.
template <size_t From, size_t To>
void ConvertRow(const unsigned char* source, unsigned char* destination, int64_t pixelCount) {
  constexpr int64_t kInBytes = CodecAt<From>::kBytes;
  constexpr int64_t kOutBytes = CodecAt<To>::kBytes;
  const auto groupPixels = static_cast<int64_t>(hn::Lanes(DF()));
  int64_t done = 0;
  for (; done + groupPixels <= pixelCount; done += groupPixels) {
    ConvertGroup<From, To>(source + done * kInBytes, destination + done * kOutBytes);
  }
  const int64_t rest = pixelCount - done;
  if (rest > 0) {
    unsigned char inBuffer[kMostLanes * kInBytes] = {};
    unsigned char outBuffer[kMostLanes * kOutBytes];
    std::memcpy(inBuffer, source + done * kInBytes, static_cast<size_t>(rest * kInBytes));
    ConvertGroup<From, To>(inBuffer, outBuffer);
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
#if HWY_TARGETS & HWY_AVX3
    case SimdTarget::kAvx512:
      return N_AVX3::FindWorkingRowRoutine(from, to);
#endif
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
