// The per-pixel mask kernels: 64 specialisations of one procedure, chosen once per frame.
#pragma once

#include <array>

#include "qualifier/qualifier_settings.h"

// Mask of one pixel, 0..1, from copies of its Y, U and V.
using QualifierKernel = float (*)(const float* y, const float* u, const float* v,
                                  const QualifierSettings* settings);

// Entry i is the variant whose six bits say: 1 invert the mask, 2 edge thinning, 4 invert each
// channel, 8 no hue, 16 no saturation, 32 no luma.
extern const std::array<QualifierKernel, 64> QualifierKernelTable;

// The variant index for these settings.
int SelectQualifierKernelIndex(const QualifierSettings* settings);

// Whether the variant limits by hue, saturation or luma; otherwise its mask is the same for
// every pixel.
constexpr bool QualifierLimitsChannels(int index) {
  return (index & (8 | 16 | 32)) != (8 | 16 | 32);
}

// Whether the variant's mask is exactly 1 for every pixel: no channel limits and neither edge
// thinning nor an inverted mask (inverting each channel leaves the 1 of the channels left out).
constexpr bool QualifierSelectsEveryPixelFully(int index) { return (index & ~4) == (8 | 16 | 32); }

// The kernel for these settings; every input yields one of the 64.
QualifierKernel SelectQualifierKernel(const QualifierSettings* settings);
