// Indices of the effect's parameters in the host's parameter array (index 0 is the input layer).
#pragma once

#include <cstdint>

inline constexpr int32_t kParamInputLayer = 0;
inline constexpr int32_t kParamViewMode = 1;          // popup "Output": 1 Composite, 2 Luma
inline constexpr int32_t kParamShowSplitView = 2;     // checkbox
inline constexpr int32_t kParamSplitViewLayout = 3;   // popup: 1 Horizontal, 2 Vertical
inline constexpr int32_t kParamSplitViewPercent = 4;  // slider 0..100
inline constexpr int32_t kParamLumaCurveGroup = 5;
inline constexpr int32_t kCurvePointCount = 16;
// Point k (1..16) has its X at index 4 + 2k and its Y at 5 + 2k.
constexpr int32_t CurvePointXIndex(int32_t k) { return 4 + 2 * k; }
constexpr int32_t CurvePointYIndex(int32_t k) { return 5 + 2 * k; }
inline constexpr int32_t kParamShowMask = 41;   // checkbox, identifier 73
inline constexpr int32_t kParamHueCenter = 46;  // slider 0..1
inline constexpr int32_t kParamHueStartThreshold = 47;
inline constexpr int32_t kParamHueStartSoftness = 48;
inline constexpr int32_t kParamHueEndThreshold = 49;
inline constexpr int32_t kParamHueEndSoftness = 50;
inline constexpr int32_t kParamSatStartThreshold = 55;
inline constexpr int32_t kParamSatStartSoftness = 56;
inline constexpr int32_t kParamSatEndThreshold = 57;
inline constexpr int32_t kParamSatEndSoftness = 58;
inline constexpr int32_t kParamLumaStartThreshold = 63;
inline constexpr int32_t kParamLumaStartSoftness = 64;
inline constexpr int32_t kParamLumaEndThreshold = 65;
inline constexpr int32_t kParamLumaEndSoftness = 66;
inline constexpr int32_t kParamSoften = 69;        // slider 0..50
inline constexpr int32_t kParamEdgeThinning = 70;  // slider -100..100
inline constexpr int32_t kParamInvert = 71;        // popup, identifier 74
// Parameters including the input layer.
inline constexpr int32_t kParamCount = 74;
