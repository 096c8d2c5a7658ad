// A sixth of a float widened to double, as two products and a sum: the bits of the division, at a
// fraction of its latency.
#pragma once

#include <bit>
#include <cstdint>

#include "qualifier/lane_inline.h"
#include "qualifier/scalar_lanes.h"

// 1/6 cut to 29 significant bits, so that its product with a float's 24 is exact, and the rest of
// 1/6 rounded to double.
inline constexpr double kSixthHigh =
    std::bit_cast<double>(std::bit_cast<uint64_t>(1.0 / 6.0) & ~((uint64_t{1} << 24) - 1));
inline constexpr double kSixthLow = (1.0 - 6.0 * kSixthHigh) / 6.0;

// x / 6 for every float x widened to double, NaN, infinities and zeros included. The sum is within
// 2^-80 of the quotient, and a 24-bit significand over 3 lies at least a sixth of the last place
// away from any point halfway between two doubles (in units of the last place its fraction is 0,
// 1/3 or 2/3), so both round to the same double. Over any lane type of doubles.
template <typename L>
LANE_INLINE typename L::V SixthOfFloatLanes(typename L::V x) {
  return L::Add(L::Mul(x, L::Set(kSixthHigh)), L::Mul(x, L::Set(kSixthLow)));
}

inline double SixthOfFloat(double x) { return SixthOfFloatLanes<ScalarLanes<double>>(x); }
