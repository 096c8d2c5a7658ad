// A bit-level estimate of x^p: a piecewise-linear base-2 logarithm read from the float's bits,
// scaled by p, and turned back into bits, each with a parabolic correction of its fraction.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

inline float FastPow(float x, float p) {
  constexpr float kNearOne = std::bit_cast<float>(uint32_t{0x37000000});  // 2^-17
  constexpr float kLogCorrection = std::bit_cast<float>(uint32_t{0x3EB17679});
  constexpr float kExpCorrection = std::bit_cast<float>(uint32_t{0x3EADEE78});
  constexpr float kMantissaScale = 8388608.0f;  // 2^23
  // The pattern of +infinity; anything at or above it has overflowed.
  constexpr float kInfinityPattern = 2139095040.0f;

  if (std::fabs(p - 1.0f) < kNearOne) return x;
  if (x == 0.0f) return x;
  const float l = static_cast<float>(std::bit_cast<int32_t>(x)) * (1.0f / kMantissaScale) - 127.0f;
  const float f = l - std::floor(l);
  const float lg = (f - f * f) * kLogCorrection + l;
  const float y = lg * p;
  const float g = y - std::floor(y);
  const float z = ((y + 127.0f) - (g - g * g) * kExpCorrection) * kMantissaScale;
  // Below 2^-127 or so the exponent field would go negative and the bits mean nothing; such
  // powers are 0 for every use here. A NaN takes the same way out.
  if (!(z >= 0.0f)) return 0.0f;
  if (z >= kInfinityPattern) return std::numeric_limits<float>::infinity();
  return std::bit_cast<float>(static_cast<int32_t>(z));
}
