// One sample of interleaved V, U, Y, A pixels taken out as a vector of its own, and put back, on
// AVX-512 and AVX2: four vectors of pixels hold as many pixels as one vector has lanes. AVX-512
// takes a sample out with three permutes and puts it back with one per vector, AVX2 with four
// shuffles and a permute and a blend per vector, where Highway's LoadInterleaved4 and
// StoreInterleaved4 take all four samples apart and back. Every other sample keeps its bits. The
// qualifier takes V, U and Y together on AVX-512, with seven permutes where Highway takes sixteen
// (on AVX2 three samples apart cost as much as Highway's four).
// Included once per target (Highway's foreach_target re-inclusion).
#if defined(QUALIFIER_PIXEL_SAMPLES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef QUALIFIER_PIXEL_SAMPLES_INL_H_
#undef QUALIFIER_PIXEL_SAMPLES_INL_H_
#else
#define QUALIFIER_PIXEL_SAMPLES_INL_H_
#endif

#include <hwy/highway.h>

#undef QUALIFIER_PIXEL_SAMPLES
#undef QUALIFIER_PIXEL_VUY

#include <cstddef>
#include <cstdint>

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_AVX3

// Four pixels of four samples per vector.
using PixelVectors = hwy::HWY_NAMESPACE::Vec512<float>;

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

// Sample kSample of the 16 pixels in vectors[0..3], in pixel order.
template <int kSample>
HWY_INLINE PixelVectors SampleOfPixels(const PixelVectors* vectors) {
  static constexpr LaneIndices512 kPick = SampleOfTwoQuads(kSample);
  const __m512i pick = _mm512_loadu_si512(kPick.lane);
  const __m512 first = _mm512_permutex2var_ps(vectors[0].raw, pick, vectors[1].raw);
  const __m512 second = _mm512_permutex2var_ps(vectors[2].raw, pick, vectors[3].raw);
  // The lower halves of both: pixels 0 .. 7, then 8 .. 15.
  return PixelVectors{_mm512_shuffle_f32x4(first, second, 0x44)};
}

// Sample s of the eight pixels of two vectors in lanes 0 .. 7, sample s + 1 in lanes 8 .. 15;
// indices from 16 pick from the second vector.
constexpr LaneIndices512 TwoSamplesOfTwoQuads(int s) {
  LaneIndices512 pick{};
  for (int p = 0; p < 8; ++p) {
    pick.lane[p] = 4 * p + s;
    pick.lane[8 + p] = 4 * p + s + 1;
  }
  return pick;
}

// V, U and Y of the 16 pixels in vectors[0..3], in pixel order: V and U of eight pixels come from
// one permute of two vectors, Y with A.
HWY_INLINE void VuyOfPixels(const PixelVectors* vectors, PixelVectors& v, PixelVectors& u,
                            PixelVectors& y) {
  static constexpr LaneIndices512 kVu = TwoSamplesOfTwoQuads(0);
  static constexpr LaneIndices512 kYa = TwoSamplesOfTwoQuads(2);
  const __m512i vu = _mm512_loadu_si512(kVu.lane);
  const __m512i ya = _mm512_loadu_si512(kYa.lane);
  const __m512 firstVu = _mm512_permutex2var_ps(vectors[0].raw, vu, vectors[1].raw);
  const __m512 secondVu = _mm512_permutex2var_ps(vectors[2].raw, vu, vectors[3].raw);
  const __m512 firstYa = _mm512_permutex2var_ps(vectors[0].raw, ya, vectors[1].raw);
  const __m512 secondYa = _mm512_permutex2var_ps(vectors[2].raw, ya, vectors[3].raw);
  v = PixelVectors{_mm512_shuffle_f32x4(firstVu, secondVu, 0x44)};
  u = PixelVectors{_mm512_shuffle_f32x4(firstVu, secondVu, 0xEE)};
  y = PixelVectors{_mm512_shuffle_f32x4(firstYa, secondYa, 0x44)};
}

// Replaces sample kSample of the 16 pixels in vectors[0..3] by values.
template <int kSample>
HWY_INLINE void PutSampleOfPixels(PixelVectors values, PixelVectors* vectors) {
  static constexpr LaneIndices512 kPlaces[4] = {
      PlacesOfSample(kSample, 0), PlacesOfSample(kSample, 1), PlacesOfSample(kSample, 2),
      PlacesOfSample(kSample, 3)};
  constexpr __mmask16 kSampleLanes = static_cast<__mmask16>(0x1111u << kSample);
#pragma GCC unroll 4
  for (size_t j = 0; j < 4; ++j) {
    const __m512i place = _mm512_loadu_si512(kPlaces[j].lane);
    vectors[j] =
        PixelVectors{_mm512_mask_permutexvar_ps(vectors[j].raw, kSampleLanes, place, values.raw)};
  }
}

#define QUALIFIER_PIXEL_SAMPLES 1
#define QUALIFIER_PIXEL_VUY 1

#elif HWY_TARGET == HWY_AVX2

// Two pixels of four samples per vector.
using PixelVectors = hwy::HWY_NAMESPACE::Vec256<float>;

// Sample kSample of the 8 pixels in vectors[0..3], in pixel order.
template <int kSample>
HWY_INLINE PixelVectors SampleOfPixels(const PixelVectors* vectors) {
  constexpr int s = kSample;
  // Within each 128-bit half: pixels 0, 0, 2, 2 and 1, 1, 3, 3, then 4, 4, 6, 6 and 5, 5, 7, 7.
  const __m256 low = _mm256_shuffle_ps(vectors[0].raw, vectors[1].raw, _MM_SHUFFLE(s, s, s, s));
  const __m256 high = _mm256_shuffle_ps(vectors[2].raw, vectors[3].raw, _MM_SHUFFLE(s, s, s, s));
  // Pixels 0, 2, 4, 6 and 1, 3, 5, 7.
  const __m256 halves = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
  return PixelVectors{_mm256_permutevar8x32_ps(halves, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7))};
}

// Replaces sample kSample of the 8 pixels in vectors[0..3] by values.
template <int kSample>
HWY_INLINE void PutSampleOfPixels(PixelVectors values, PixelVectors* vectors) {
  constexpr int kLanes = (1 << kSample) | (1 << (4 + kSample));
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    // Pixel 2j's value across the lower half, pixel 2j + 1's across the upper one.
    const __m256i place =
        _mm256_setr_epi32(2 * j, 2 * j, 2 * j, 2 * j, 2 * j + 1, 2 * j + 1, 2 * j + 1, 2 * j + 1);
    const __m256 placed = _mm256_permutevar8x32_ps(values.raw, place);
    vectors[j] = PixelVectors{_mm256_blend_ps(vectors[j].raw, placed, kLanes)};
  }
}

#define QUALIFIER_PIXEL_SAMPLES 1

#endif

}  // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
