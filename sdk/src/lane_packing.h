// Widening of four pixels of 8- or 16-bit samples into float lanes, and narrowing back. On x86 the
// SSE2 unpack and pack instructions do it in a handful of steps; elsewhere the compiler's generic
// vector conversions do the same work.
#pragma once

#include <cstdint>
#include <cstring>

#include "pixel_lanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxfx_service {

// 16 bytes, four pixels of four 8-bit samples, into four lanes of whole numbers 0..255.
inline void WidenQuad8(const unsigned char* pixels, PixelQuad& q) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  const __m128i first = _mm_unpacklo_epi8(bytes, zero);
  const __m128i second = _mm_unpackhi_epi8(bytes, zero);
  q.pixel[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(first, zero));
  q.pixel[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(first, zero));
  q.pixel[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(second, zero));
  q.pixel[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(second, zero));
#else
  typedef uint8_t Stored __attribute__((vector_size(4)));
  for (int i = 0; i < 4; ++i) {
    Stored stored;
    std::memcpy(&stored, pixels + 4 * i, sizeof stored);
    q.pixel[i] = __builtin_convertvector(stored, Lanes);
  }
#endif
}

// 32 bytes, four pixels of four 16-bit samples, into four lanes of whole numbers 0..65535.
inline void WidenQuad16(const unsigned char* pixels, PixelQuad& q) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16));
  q.pixel[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(first, zero));
  q.pixel[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(first, zero));
  q.pixel[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(second, zero));
  q.pixel[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(second, zero));
#else
  typedef uint16_t Stored __attribute__((vector_size(8)));
  for (int i = 0; i < 4; ++i) {
    Stored stored;
    std::memcpy(&stored, pixels + 8 * i, sizeof stored);
    q.pixel[i] = __builtin_convertvector(stored, Lanes);
  }
#endif
}

// Four lanes of whole numbers already within 0..255 into 16 bytes.
inline void NarrowQuad8(const PixelQuad& q, unsigned char* pixels) {
#if defined(__SSE2__)
  const __m128i first = _mm_packs_epi32(_mm_cvttps_epi32(q.pixel[0]), _mm_cvttps_epi32(q.pixel[1]));
  const __m128i second =
      _mm_packs_epi32(_mm_cvttps_epi32(q.pixel[2]), _mm_cvttps_epi32(q.pixel[3]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm_packus_epi16(first, second));
#else
  typedef int32_t Whole __attribute__((vector_size(16)));
  typedef uint8_t Stored __attribute__((vector_size(4)));
  for (int i = 0; i < 4; ++i) {
    const Stored stored =
        __builtin_convertvector(__builtin_convertvector(q.pixel[i], Whole), Stored);
    std::memcpy(pixels + 4 * i, &stored, sizeof stored);
  }
#endif
}

// Four lanes of whole numbers already within 0..65535 into 32 bytes. SSE2 packs only to signed
// 16 bits, so the values are moved down by 32768 for the pack and the top bit is flipped back.
inline void NarrowQuad16(const PixelQuad& q, unsigned char* pixels) {
#if defined(__SSE2__)
  const __m128i half = _mm_set1_epi32(32768);
  const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(-32768));
  const __m128i whole0 = _mm_sub_epi32(_mm_cvttps_epi32(q.pixel[0]), half);
  const __m128i whole1 = _mm_sub_epi32(_mm_cvttps_epi32(q.pixel[1]), half);
  const __m128i whole2 = _mm_sub_epi32(_mm_cvttps_epi32(q.pixel[2]), half);
  const __m128i whole3 = _mm_sub_epi32(_mm_cvttps_epi32(q.pixel[3]), half);
  const __m128i first = _mm_xor_si128(_mm_packs_epi32(whole0, whole1), flip);
  const __m128i second = _mm_xor_si128(_mm_packs_epi32(whole2, whole3), flip);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), first);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + 16), second);
#else
  typedef int32_t Whole __attribute__((vector_size(16)));
  typedef uint16_t Stored __attribute__((vector_size(8)));
  for (int i = 0; i < 4; ++i) {
    const Stored stored =
        __builtin_convertvector(__builtin_convertvector(q.pixel[i], Whole), Stored);
    std::memcpy(pixels + 8 * i, &stored, sizeof stored);
  }
#endif
}

}  // namespace vxfx_service
