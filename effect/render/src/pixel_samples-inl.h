// One sample of 16 interleaved V, U, Y, A pixels taken out as a vector of its own, and put back,
// on AVX-512: three permutes to take a sample out of the four vectors the pixels fill and one
// per vector to put it back, where Highway's LoadInterleaved4 and StoreInterleaved4 take all four
// samples apart and back with 16 shuffles each. Every other sample keeps its bits. Included once
// per target (Highway's foreach_target re-inclusion).
#if defined(QUALIFIER_PIXEL_SAMPLES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUALIFIER_PIXEL_SAMPLES_INL_H_
#undef QUALIFIER_PIXEL_SAMPLES_INL_H_
#else
#define QUALIFIER_PIXEL_SAMPLES_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_AVX3

// Four pixels of four samples.
using PixelQuads512 = hwy::HWY_NAMESPACE::Vec512<float>;

struct LaneIndices512 {
  int32_t lane[16];
};

// Sample s of the eight pixels of two vectors, then zeros; indices from 16 pick from the second.
constexpr LaneIndices512 SampleOfTwoQuads(int s) {
  LaneIndices512 pick{};
  for (int p = 0; p < 8; ++p) pick.lane[p] = 4 * p + s;
  return pick;
}

// For vector j, the values of pixels 4j .. 4j + 3 at the lanes of their sample s.
constexpr LaneIndices512 PlacesOfSample(int s, int j) {
  LaneIndices512 place{};
  for (int p = 0; p < 4; ++p) place.lane[4 * p + s] = 4 * j + p;
  return place;
}

// Sample kSample of the 16 pixels in quads[0..3], in pixel order.
template <int kSample>
HWY_INLINE PixelQuads512 SampleOfPixels(const PixelQuads512* quads) {
  static constexpr LaneIndices512 kPick = SampleOfTwoQuads(kSample);
  const __m512i pick = _mm512_loadu_si512(kPick.lane);
  const __m512 first = _mm512_permutex2var_ps(quads[0].raw, pick, quads[1].raw);
  const __m512 second = _mm512_permutex2var_ps(quads[2].raw, pick, quads[3].raw);
  // The lower halves of both: pixels 0 .. 7, then 8 .. 15.
  return PixelQuads512{_mm512_shuffle_f32x4(first, second, 0x44)};
}

// Replaces sample kSample of the 16 pixels in quads[0..3] by values.
template <int kSample>
HWY_INLINE void PutSampleOfPixels(PixelQuads512 values, PixelQuads512* quads) {
  static constexpr LaneIndices512 kPlaces[4] = {
      PlacesOfSample(kSample, 0), PlacesOfSample(kSample, 1), PlacesOfSample(kSample, 2),
      PlacesOfSample(kSample, 3)};
  constexpr __mmask16 kSampleLanes = static_cast<__mmask16>(0x1111u << kSample);
#pragma GCC unroll 4
  for (size_t j = 0; j < 4; ++j) {
    const __m512i place = _mm512_loadu_si512(kPlaces[j].lane);
    quads[j] =
        PixelQuads512{_mm512_mask_permutexvar_ps(quads[j].raw, kSampleLanes, place, values.raw)};
  }
}

#endif

}  // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
