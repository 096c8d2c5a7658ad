// Indices of the effect's texts in its localized string table, named after their keys.
#pragma once

#include <cstdint>

inline constexpr int32_t kStrNotice = 0;  // key "0000": never looked up by the effect
inline constexpr int32_t kStrShowSplitView = 1;
inline constexpr int32_t kStrSplitViewLayout = 2;
inline constexpr int32_t kStrSplitViewLayoutChoices = 3;
inline constexpr int32_t kStrSplitViewPercent = 4;
inline constexpr int32_t kStrViewMode = 5;
inline constexpr int32_t kStrViewModeChoices = 6;
// Point k (1..16) is named by index 5 + 2k for X and 6 + 2k for Y.
constexpr int32_t CurvePointXString(int32_t k) { return 5 + 2 * k; }
constexpr int32_t CurvePointYString(int32_t k) { return 6 + 2 * k; }
inline constexpr int32_t kStrLumaCurveGroup = 39;
inline constexpr int32_t kStrLumaCurveSecondaryColorCorrection = 40;
inline constexpr int32_t kStrLumaCurveCenter = 41;
inline constexpr int32_t kStrLumaCurveHue = 42;
inline constexpr int32_t kStrLumaCurveSaturation = 43;
inline constexpr int32_t kStrLumaCurveLuma = 44;
inline constexpr int32_t kStrLumaCurveStartThreshold = 45;
inline constexpr int32_t kStrLumaCurveStartSoftness = 46;
inline constexpr int32_t kStrLumaCurveEndThreshold = 47;
inline constexpr int32_t kStrLumaCurveEndSoftness = 48;
inline constexpr int32_t kStrLumaCurveSoften = 49;
inline constexpr int32_t kStrLumaCurveEdgeThinning = 50;
inline constexpr int32_t kStrSpaceLabelText = 51;  // one space: the blank label
inline constexpr int32_t kShowMask = 52;
inline constexpr int32_t kStrInvert = 53;
inline constexpr int32_t kStrInvertChoices = 54;

// Entries with a text; the table adds a terminator after them.
inline constexpr int32_t kStringCount = 55;
