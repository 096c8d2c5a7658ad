// Where the tool finds the effect's parameters in the parameter array: the curve points and the
// qualifier's sliders, by the indices the effect defines them at.
#pragma once

#include <cstdint>

namespace lumacurve {

inline constexpr int kCurvePointCount = 16;

// Point k's sliders (k = 1 to 16).
constexpr int32_t CurvePointXIndex(int k) { return 4 + 2 * k; }
constexpr int32_t CurvePointYIndex(int k) { return 5 + 2 * k; }

inline constexpr int32_t kShowMaskIndex = 41;
inline constexpr int32_t kHueCenterIndex = 46;
// The first of each range's four sliders: start threshold, start softness, end threshold, end
// softness.
inline constexpr int32_t kHueFirstIndex = 47;
inline constexpr int32_t kSaturationFirstIndex = 55;
inline constexpr int32_t kLumaFirstIndex = 63;
inline constexpr int32_t kSoftenIndex = 69;
inline constexpr int32_t kEdgeThinningIndex = 70;
inline constexpr int32_t kInvertIndex = 71;

}  // namespace lumacurve
