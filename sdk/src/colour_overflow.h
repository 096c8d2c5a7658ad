// Pixels whose colour-model change overflows single precision, worked out again in double: shared
// by the reference rows and every SIMD target's kernels, so that they all repair to the same bits.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "colour_matrix.h"
#include "pixel_lanes.h"

namespace vxfx_service {

// Only float samples can be large enough to overflow the matrices: integer levels map to at most
// a little over 1 in magnitude.
//
// With finite samples near the ends of the float range the single-precision sums of
// colour_matrix.h can overflow: a BT.709 pixel of 3.4e38 in V, U and Y meets inf - inf on its way
// through RGB and comes out NaN, although the exact result is finite or only a little beyond the
// range. Such a pixel (its three colour samples finite, at least one result not) gets instead the
// exact result of the same sums with the same float factors, as double carries it (no operand or
// step comes near double's range), rounded to the nearest float and clamped to -FLT_MAX..FLT_MAX.
// Every other pixel keeps the single-precision bits, a NaN or infinite sample going through as
// before; alpha is never part of the change.
template <ColourModel Model>
inline void RgbToYuvWide(double& first, double& second, double& third) {
  constexpr RgbToYuvFactors f = RgbToYuvFactorsOf(Model);
  const double b = first;
  const double g = second;
  const double r = third;
  const double y = g + double{f.kr} * (r - g) + double{f.kb} * (b - g);
  first = (r - y) * double{f.vScale};
  second = (b - y) * double{f.uScale};
  third = y;
}

template <ColourModel Model>
inline void YuvToRgbWide(double& first, double& second, double& third) {
  constexpr YuvToRgbFactors f = YuvToRgbFactorsOf(Model);
  const double v = first;
  const double u = second;
  const double y = third;
  first = y + double{f.bFromU} * u;
  second = y - double{f.gFromU} * u - double{f.gFromV} * v;
  third = y + double{f.rFromV} * v;
}

// Lanes of the three results of a change of model to `To`, summed so that one test of the sum
// finds any non-finite result (and now and then a finite sum that overflows, which only costs a
// needless closer look). Y enters both chroma results of a YUV model, so a non-finite Y shows in
// them and two samples suffice; RGB results stand each on its own.
template <ColourModel To>
inline Lanes SumShowingNonFinite(Lanes first, Lanes second, Lanes third) {
  if constexpr (To == ColourModel::kRgb) {
    return first + second + third;
  } else {
    return first + second;
  }
}

inline float NearestFiniteFloat(double value) {
  return static_cast<float>(std::clamp(value, -double{FLT_MAX}, double{FLT_MAX}));
}

// One pixel: `before` holds the three colour samples that went into the change of model, `after`
// what the single-precision sums made of them, replaced when they overflowed.
template <ColourModel From, ColourModel To>
inline void RepairOverflowedPixel(const float before[3], float after[3]) {
  const bool finiteIn =
      std::isfinite(before[0]) && std::isfinite(before[1]) && std::isfinite(before[2]);
  const bool finiteOut =
      std::isfinite(after[0]) && std::isfinite(after[1]) && std::isfinite(after[2]);
  if (!finiteIn || finiteOut) return;
  double first = before[0];
  double second = before[1];
  double third = before[2];
  if constexpr (From == ColourModel::kRgb) {
    RgbToYuvWide<To>(first, second, third);
  } else if constexpr (To == ColourModel::kRgb) {
    YuvToRgbWide<From>(first, second, third);
  } else {
    YuvToRgbWide<From>(first, second, third);
    RgbToYuvWide<To>(first, second, third);
  }
  after[0] = NearestFiniteFloat(first);
  after[1] = NearestFiniteFloat(second);
  after[2] = NearestFiniteFloat(third);
}

}  // namespace vxfx_service
