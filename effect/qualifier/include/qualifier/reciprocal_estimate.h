// A fast estimate of 1/w with a relative error of at most 1.5 * 2^-12, used by the mask ramps and
// the edge-thinning exponent instead of a division. Its last bits differ between processors.
#pragma once

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#else
#include <bit>
#include <cstdint>
#endif

#if defined(__x86_64__) || defined(_M_X64)

// The processor's own single-precision estimate.
inline float ReciprocalEstimate(float w) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(w))); }

#else

// Elsewhere: an exponent-negating first guess (relative error up to about 5%) and two
// Newton-Raphson steps, r' = r * (2 - w * r), each squaring the error, well inside the bound.
inline float ReciprocalEstimate(float w) {
  float r = std::bit_cast<float>(uint32_t{0x7EF311C3} - std::bit_cast<uint32_t>(w));
  r = r * (2.0f - w * r);
  r = r * (2.0f - w * r);
  return r;
}

#endif
