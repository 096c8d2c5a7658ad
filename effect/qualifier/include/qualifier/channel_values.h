// The three qualifier channels of a pixel, each in 0..1: luma, saturation and hue (a fraction of
// a turn, growing from the positive V axis towards the negative U axis).
#pragma once

#include "qualifier/clamp_unit.h"
#include "qualifier/lane_inline.h"
#include "qualifier/qualifier_constants.h"
#include "qualifier/scalar_lanes.h"

template <typename L>
LANE_INLINE typename L::V LumaValueLanes(typename L::V y) {
  return ClampUnitLanes<L>(y);
}

// The saturation from the squared chroma magnitude, and both together.
template <typename L>
LANE_INLINE typename L::V SaturationSquareLanes(typename L::V u, typename L::V v) {
  return L::Add(L::Mul(u, u), L::Mul(v, v));
}

template <typename L>
LANE_INLINE typename L::V SaturationFromSquareLanes(typename L::V square) {
  return ClampUnitLanes<L>(L::Mul(L::Sqrt(square), L::Set(kSaturationScale)));
}

template <typename L>
LANE_INLINE typename L::V SaturationValueLanes(typename L::V u, typename L::V v) {
  return SaturationFromSquareLanes<L>(SaturationSquareLanes<L>(u, v));
}

// The chroma plane is turned by 0.32547 radian before the angle is taken, so that the seam
// between hue 1 and hue 0 falls at (U, V) = (-sin, cos) of that angle.
template <typename L>
LANE_INLINE typename L::V HueRotatedYLanes(typename L::V u, typename L::V v) {
  return L::Sub(L::Mul(u, L::Set(-kHueCosine)), L::Mul(v, L::Set(kHueSine)));
}

template <typename L>
LANE_INLINE typename L::V HueRotatedXLanes(typename L::V u, typename L::V v) {
  return L::Sub(L::Mul(v, L::Set(kHueCosine)), L::Mul(u, L::Set(kHueSine)));
}

// True where the hue may come out as -0: an arc tangent of a negative-signed y over a positive
// x so much larger that the angle rounds to -0 (NaN and infinity included). Elsewhere the hue is
// +0 or above.
template <typename L>
LANE_INLINE typename L::M HueMayBeNegativeZeroLanes(typename L::V u, typename L::V v) {
  const typename L::V rotatedY = HueRotatedYLanes<L>(u, v);
  const typename L::V rotatedX = HueRotatedXLanes<L>(u, v);
  const typename L::M clearlyAngled =
      L::Gt(L::Abs(rotatedY), L::Mul(L::Abs(rotatedX), L::Set(0x1p-60f)));
  return L::And(L::SignBitSet(rotatedY),
                L::And(L::Not(L::SignBitSet(rotatedX)), L::Not(clearlyAngled)));
}

template <typename L>
LANE_INLINE typename L::V HueValueLanes(typename L::V u, typename L::V v) {
  using V = typename L::V;
  const V rotatedY = HueRotatedYLanes<L>(u, v);
  const V rotatedX = HueRotatedXLanes<L>(u, v);
  const V angle = L::Atan2(rotatedY, rotatedX);
  const V turned = L::Select(L::Lt(angle, L::Set(0.0f)), L::Add(angle, L::Set(kTwoPi)), angle);
  return ClampUnitLanes<L>(L::Mul(turned, L::Set(kInverseTwoPi)));
}

inline float LumaValue(float y) { return LumaValueLanes<ScalarLanes<float>>(y); }

inline float SaturationValue(float u, float v) {
  return SaturationValueLanes<ScalarLanes<float>>(u, v);
}

inline float HueValue(float u, float v) { return HueValueLanes<ScalarLanes<float>>(u, v); }
