// Four single-precision lanes, the unit the conversions compute in: one pixel's four samples, or
// one sample of four pixels after a transpose. Built on the compiler's portable vector types, so
// that every operation is one SIMD instruction where the target has them.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vxfx_service {

typedef float Lanes __attribute__((vector_size(16)));

// Four pixels, each a Lanes in its format's sample order.
struct PixelQuad {
  Lanes pixel[4];
};

// Applies an operation to each pixel of a quad, spelled out so that the quad stays in registers.
template <typename Operation>
[[gnu::always_inline]] inline void ForEachPixel(PixelQuad& q, Operation operation) {
  operation(q.pixel[0]);
  operation(q.pixel[1]);
  operation(q.pixel[2]);
  operation(q.pixel[3]);
}

// Swaps pixels and samples: afterwards pixel[i] holds sample i of the four pixels. Its own inverse.
inline void Transpose(PixelQuad& q) {
  const Lanes low01 = __builtin_shufflevector(q.pixel[0], q.pixel[1], 0, 4, 1, 5);
  const Lanes low23 = __builtin_shufflevector(q.pixel[2], q.pixel[3], 0, 4, 1, 5);
  const Lanes high01 = __builtin_shufflevector(q.pixel[0], q.pixel[1], 2, 6, 3, 7);
  const Lanes high23 = __builtin_shufflevector(q.pixel[2], q.pixel[3], 2, 6, 3, 7);
  q.pixel[0] = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
  q.pixel[1] = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
  q.pixel[2] = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
  q.pixel[3] = __builtin_shufflevector(high01, high23, 2, 3, 6, 7);
}

// Whether any lane is infinite or NaN: exactly those lanes make v - v NaN.
inline bool HasNonFiniteLane(Lanes v) {
  const Lanes nanWhereNonFinite = v - v;
#if defined(__SSE2__)
  return _mm_movemask_ps(_mm_cmpunord_ps(nanWhereNonFinite, nanWhereNonFinite)) != 0;
#else
  typedef int LaneMask __attribute__((vector_size(16)));
  const LaneMask nan = nanWhereNonFinite != nanWhereNonFinite;
  return (nan[0] | nan[1] | nan[2] | nan[3]) != 0;
#endif
}

}  // namespace vxfx_service
