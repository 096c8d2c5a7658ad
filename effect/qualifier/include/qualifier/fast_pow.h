// A bit-level estimate of x^p: a piecewise-linear base-2 logarithm read from the float's bits,
// scaled by p, and turned back into bits, each with a parabolic correction of its fraction.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>

#include "qualifier/lane_inline.h"
#include "qualifier/scalar_lanes.h"

template <typename L>
LANE_INLINE typename L::V FastPowLanes(typename L::V x, typename L::V p) {
  using V = typename L::V;
  constexpr float kNearOne = std::bit_cast<float>(uint32_t{0x37000000});  // 2^-17
  constexpr float kLogCorrection = std::bit_cast<float>(uint32_t{0x3EB17679});
  constexpr float kExpCorrection = std::bit_cast<float>(uint32_t{0x3EADEE78});
  constexpr float kMantissaScale = 8388608.0f;  // 2^23
  // The pattern of +infinity; anything at or above it has overflowed.
  constexpr float kInfinityPattern = 2139095040.0f;

  const V l = L::Sub(L::Mul(L::BitsToValue(x), L::Set(1.0f / kMantissaScale)), L::Set(127.0f));
  const V f = L::Sub(l, L::Floor(l));
  const V lg = L::Add(L::Mul(L::Sub(f, L::Mul(f, f)), L::Set(kLogCorrection)), l);
  const V y = L::Mul(lg, p);
  const V g = L::Sub(y, L::Floor(y));
  const V z = L::Mul(
      L::Sub(L::Add(y, L::Set(127.0f)), L::Mul(L::Sub(g, L::Mul(g, g)), L::Set(kExpCorrection))),
      L::Set(kMantissaScale));
  // Below 2^-127 or so the exponent field would go negative and the bits mean nothing; such
  // powers are 0 for every use here. A NaN takes the same way out.
  const V power =
      L::Select(L::Not(L::Ge(z, L::Set(0.0f))), L::Set(0.0f),
                L::Select(L::Ge(z, L::Set(kInfinityPattern)),
                          L::Set(std::numeric_limits<float>::infinity()), L::ValueToBits(z)));
  const auto unchanged =
      L::Or(L::Lt(L::Abs(L::Sub(p, L::Set(1.0f))), L::Set(kNearOne)), L::Eq(x, L::Set(0.0f)));
  return L::Select(unchanged, x, power);
}

inline float FastPow(float x, float p) { return FastPowLanes<ScalarLanes<float>>(x, p); }
