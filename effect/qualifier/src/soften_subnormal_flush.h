// The soften filter's flush of subnormal results to a zero of the same sign, written into the
// arithmetic so that the scalar and SIMD paths, and every host floating-point mode, agree.
#pragma once

#include <bit>
#include <cstdint>

// Magnitude bits at or below which a float is subnormal (or zero): below 2^-126.
inline constexpr uint32_t kSoftenSmallestNormalBits = 0x00800000u;
inline constexpr uint32_t kSoftenMagnitudeBits = 0x7FFFFFFFu;
inline constexpr uint32_t kSoftenSignBit = 0x80000000u;

// A recursion decaying through a zero region of the mask would otherwise spend hundreds of samples
// per line in subnormal arithmetic, which processors run many times slower. NaN and infinity pass.
// Against the unflushed recursions this changes only samples below about 2^-100 in magnitude (a
// flushed state shifts the rest of its decaying tail by less than it): far below the 0.001 under
// which a mask skips the curve, so it shows only as a float mask value in mask view.
inline float FlushSoftenSubnormal(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  return (bits & kSoftenMagnitudeBits) < kSoftenSmallestNormalBits
             ? std::bit_cast<float>(bits & kSoftenSignBit)
             : value;
}
