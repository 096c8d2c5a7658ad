// Single-precision constants of the qualifier, fixed by their bit patterns so that every build
// compares and multiplies with the very same values.
#pragma once

#include <bit>
#include <cstdint>

// Below this a plateau counts as empty, and a range edge as at 0 (9.99999997e-07).
inline constexpr float kRangeEpsilon = std::bit_cast<float>(uint32_t{0x358637BD});
// At or above this an end threshold counts as at the top of the scale (0.999998987, not 1).
inline constexpr float kFullRangeEnd = std::bit_cast<float>(uint32_t{0x3F7FFFEF});
// sqrt(2): a chroma magnitude of 1/sqrt(2) is full saturation.
inline constexpr float kSaturationScale = std::bit_cast<float>(uint32_t{0x3FB504F3});
// Cosine and sine of 0.32547 radian, the rotation that puts hue 0 where it belongs.
inline constexpr float kHueCosine = std::bit_cast<float>(uint32_t{0x3F728F61});
inline constexpr float kHueSine = std::bit_cast<float>(uint32_t{0x3EA3B6E9});
inline constexpr float kTwoPi = std::bit_cast<float>(uint32_t{0x40C90FDB});
inline constexpr float kInverseTwoPi = std::bit_cast<float>(uint32_t{0x3E22F983});
// Edge thinning is given in percent.
inline constexpr float kPercent = std::bit_cast<float>(uint32_t{0x3C23D70A});
