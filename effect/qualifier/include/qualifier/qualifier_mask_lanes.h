// The one mask procedure behind all 64 variants, over the lane type: a single float for the
// per-pixel kernels, a SIMD vector for the row kernels. Six compile-time switches drop the modes
// that are off and the channels whose range is full, so the lanes test no option at all.
#pragma once

#include "qualifier/channel_values.h"
#include "qualifier/clamp_unit.h"
#include "qualifier/fast_pow.h"
#include "qualifier/hue_arcs.h"
#include "qualifier/lane_inline.h"
#include "qualifier/prepared_qualifier.h"
#include "qualifier/range_decisions.h"
#include "qualifier/range_membership.h"

// The switches, named by the variant bit each one stands for.
struct QualifierVariant {
  bool invertMask;         // bit 0: 1 - mask at the end
  bool edgeThinning;       // bit 1: mask raised to about 10^(-edgeThinning / 100)
  bool invertChannels;     // bit 2: each taking part channel's membership inverted
  bool withoutHue;         // bit 3
  bool withoutSaturation;  // bit 4
  bool withoutLuma;        // bit 5
};

constexpr QualifierVariant DecodeQualifierVariant(int index) {
  return {(index & 1) != 0, (index & 2) != 0,  (index & 4) != 0,
          (index & 8) != 0, (index & 16) != 0, (index & 32) != 0};
}

// True when the variant reads anything from the settings.
constexpr bool QualifierVariantReadsSettings(QualifierVariant variant) {
  return variant.edgeThinning || !variant.withoutHue || !variant.withoutSaturation ||
         !variant.withoutLuma;
}

// A luma or saturation range's membership, from the channel's input (the luma, or the squared
// chroma magnitude). Vectors whose every input lies within the range's decision bounds take the
// membership known there.
template <typename L, RangeInput kInput>
LANE_INLINE typename L::V LimitMembershipLanes(const PreparedRange& r, const RangeDecisions& d,
                                               typename L::V input) {
  if constexpr (L::kVector) {
    if (d.any) {
      const RangeDecisionLanes<L> known = DecideRangeLanes<L>(d, input);
      if (L::AllTrue(L::Or(known.plateau, known.zero))) {
        return L::Select(known.plateau, L::Set(1.0f), L::Set(0.0f));
      }
    }
  }
  if constexpr (kInput == RangeInput::kValue) {
    return RangeMembershipLanes<L, false>(r, LumaValueLanes<L>(input));
  } else {
    return RangeMembershipLanes<L, false>(r, SaturationFromSquareLanes<L>(input));
  }
}

// The hue range's membership. Vectors whose every chroma direction lies on one of the range's
// known arcs skip the arc tangent; their memberships are exactly those the angle would give.
template <typename L>
LANE_INLINE typename L::V HueRangeMembershipLanes(const PreparedQualifier& p, typename L::V u,
                                                  typename L::V v) {
  using V = typename L::V;
  using M = typename L::M;
  if constexpr (L::kVector) {
    if (p.hueArcs.plateau.kind != HueArc::Kind::kNone ||
        p.hueArcs.outside.kind != HueArc::Kind::kNone) {
      const V x = HueRotatedXLanes<L>(u, v);
      const V y = HueRotatedYLanes<L>(u, v);
      const M placed = HueArcsApplyLanes<L>(x, y);
      // A selection usually leaves most hues out, so vectors wholly outside go first.
      const M outside = L::And(placed, OnHueArcLanes<L>(p.hueArcs.outside, x, y));
      if (L::AllTrue(outside)) return L::Set(0.0f);
      const M inside = L::And(placed, OnHueArcLanes<L>(p.hueArcs.plateau, x, y));
      if (L::AllTrue(L::Or(inside, outside))) return L::Select(inside, L::Set(1.0f), L::Set(0.0f));
    }
  }
  return RangeMembershipLanes<L, true>(p.hue, HueValueLanes<L>(u, v));
}

// Edge thinning of the mask. Its power gives 0 for 0 and, the exponent being finite, exactly 1
// for 1 (the logarithm read from the bits is exactly 0 there), so vectors holding only those two
// values, a selection's inside and outside, keep them as they are.
template <typename L>
LANE_INLINE typename L::V ThinnedMaskLanes(const PreparedQualifier& p, typename L::V mask) {
  if constexpr (L::kVector) {
    const typename L::M zero = L::Eq(mask, L::Set(0.0f));
    const typename L::M one = L::And(L::Eq(mask, L::Set(1.0f)), L::MaskOf(p.thinningKeepsOne));
    if (L::AllTrue(L::Or(zero, one))) return mask;
  }
  return FastPowLanes<L>(mask, L::Set(p.thinningExponent));
}

template <typename L, int kIndex>
LANE_INLINE typename L::V QualifierMaskLanes(const PreparedQualifier& p, typename L::V y,
                                             typename L::V u, typename L::V v) {
  using V = typename L::V;
  constexpr QualifierVariant kVariant = DecodeQualifierVariant(kIndex);
  const V one = L::Set(1.0f);
  // A channel left out counts as 1, with or without inversion.
  V luma = one;
  V saturation = one;
  if constexpr (!kVariant.withoutLuma) {
    luma =
        ClampUnitLanes<L>(LimitMembershipLanes<L, RangeInput::kValue>(p.luma, p.lumaDecisions, y));
    if constexpr (kVariant.invertChannels) luma = ClampUnitLanes<L>(L::Sub(one, luma));
  }
  if constexpr (!kVariant.withoutSaturation) {
    saturation = ClampUnitLanes<L>(LimitMembershipLanes<L, RangeInput::kSquaredMagnitude>(
        p.saturation, p.saturationDecisions, SaturationSquareLanes<L>(u, v)));
    if constexpr (kVariant.invertChannels) saturation = ClampUnitLanes<L>(L::Sub(one, saturation));
  }
  V mask;
  if constexpr (kVariant.withoutHue && kVariant.withoutSaturation && kVariant.withoutLuma) {
    mask = one;
  } else if constexpr (kVariant.withoutHue) {
    mask = L::Mul(saturation, luma);
  } else {
    const V limits = L::Mul(saturation, luma);
    // Hue memberships are never NaN and lie in 0..1, so a product of +0 stays +0 unless the
    // membership is -0, which needs a hue of -0 and settings that turn it into a membership of
    // -0; an inverted membership never is. Where every lane's other channels give +0 and no
    // lane's hue membership can be -0, the vector needs no arc tangent.
    constexpr bool kHueNeverNegativeZero = kVariant.invertChannels;
    if (L::AllTrue(L::IsPositiveZero(limits)) &&
        (kHueNeverNegativeZero || !p.hueMayBeNegativeZero ||
         L::AllFalse(HueMayBeNegativeZeroLanes<L>(u, v)))) {
      mask = limits;
    } else {
      V hue = ClampUnitLanes<L>(HueRangeMembershipLanes<L>(p, u, v));
      if constexpr (kVariant.invertChannels) hue = ClampUnitLanes<L>(L::Sub(one, hue));
      mask = L::Mul(hue, limits);
    }
  }

  if constexpr (kVariant.edgeThinning) {
    mask = ThinnedMaskLanes<L>(p, mask);
  }
  if constexpr (kVariant.invertMask) mask = L::Sub(one, mask);
  return mask;
}
