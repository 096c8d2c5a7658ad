// The one mask procedure behind all 64 kernels. Six compile-time switches drop the modes that
// are off and the channels whose range is full, so the per-pixel code tests no option at all.
#pragma once

#include "qualifier/channel_values.h"
#include "qualifier/fast_pow.h"
#include "qualifier/hue_membership.h"
#include "qualifier/invert_membership.h"
#include "qualifier/qualifier_constants.h"
#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_settings.h"
#include "qualifier/range_membership.h"
#include "qualifier/reciprocal_estimate.h"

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

template <bool kInvertMask, bool kEdgeThinning, bool kInvertChannels, bool kWithoutHue,
          bool kWithoutSaturation, bool kWithoutLuma>
float QualifierKernelVariant(const float* y, const float* u, const float* v,
                             const QualifierSettings* settings) {
  // A channel left out counts as 1, with or without inversion.
  float luma = 1.0f;
  float saturation = 1.0f;
  float hue = 1.0f;
  if constexpr (!kWithoutLuma) {
    const QualifierSettings& s = *settings;
    luma = ClampUnit(RangeMembership(s.lumaStartThreshold - s.lumaStartSoftness,
                                     s.lumaStartThreshold, s.lumaEndThreshold,
                                     s.lumaEndThreshold + s.lumaEndSoftness, LumaValue(*y), false));
    if constexpr (kInvertChannels) luma = InvertMembership(luma);
  }
  if constexpr (!kWithoutSaturation) {
    const QualifierSettings& s = *settings;
    saturation = ClampUnit(RangeMembership(
        s.satStartThreshold - s.satStartSoftness, s.satStartThreshold, s.satEndThreshold,
        s.satEndThreshold + s.satEndSoftness, SaturationValue(*u, *v), false));
    if constexpr (kInvertChannels) saturation = InvertMembership(saturation);
  }
  if constexpr (!kWithoutHue) {
    const float pixelHue = HueValue(*u, *v);
    if constexpr (kInvertChannels) {
      hue = InvertedHueMembership(pixelHue, *settings);
    } else {
      hue = HueMembership(pixelHue, *settings);
    }
  }

  float mask;
  if constexpr (kWithoutHue && kWithoutSaturation && kWithoutLuma) {
    mask = 1.0f;
  } else if constexpr (kWithoutHue) {
    mask = saturation * luma;
  } else {
    mask = hue * (saturation * luma);
  }

  if constexpr (kEdgeThinning) {
    const float thinning = FastPow(10.0f, settings->edgeThinning * kPercent);
    mask = FastPow(mask, ReciprocalEstimate(thinning));
  }
  if constexpr (kInvertMask) mask = 1.0f - mask;
  return mask;
}

// The kernel that stands for variant index kIndex.
template <int kIndex>
constexpr QualifierKernel QualifierKernelAt() {
  constexpr QualifierVariant variant = DecodeQualifierVariant(kIndex);
  return &QualifierKernelVariant<variant.invertMask, variant.edgeThinning, variant.invertChannels,
                                 variant.withoutHue, variant.withoutSaturation,
                                 variant.withoutLuma>;
}
