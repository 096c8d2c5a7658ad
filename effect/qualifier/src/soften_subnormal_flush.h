// The scalar recursions' flush of subnormal results to a zero of the same sign. Within the filter
// its flushing float mode gives no subnormal result in the first place, so this changes nothing
// there and the SIMD passes leave it out; it keeps the scalar recursions off the slow subnormal
// arithmetic where they run without that mode (on their own, or without an SSE control register).
#pragma once

#include <bit>
#include <cstdint>

// Magnitude bits at or below which a float is subnormal (or zero): below 2^-126.
inline constexpr uint32_t kSoftenSmallestNormalBits = 0x00800000u;
inline constexpr uint32_t kSoftenMagnitudeBits = 0x7FFFFFFFu;
inline constexpr uint32_t kSoftenSignBit = 0x80000000u;

// NaN and infinity pass. Against the unflushed recursions flushing, here or in the hardware,
// changes only samples below about 2^-100 in magnitude (a flushed state shifts the rest of its
// decaying tail by less than it): far below the 0.001 under which a mask skips the curve, so it
// shows only as a float mask value in mask view.
inline float FlushSoftenSubnormal(float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  return (bits & kSoftenMagnitudeBits) < kSoftenSmallestNormalBits
             ? std::bit_cast<float>(bits & kSoftenSignBit)
             : value;
}
