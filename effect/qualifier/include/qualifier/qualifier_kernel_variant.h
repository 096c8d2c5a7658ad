// The per-pixel kernels: the mask procedure on a single lane, its settings prepared per call.
#pragma once

#include "qualifier/prepared_qualifier.h"
#include "qualifier/qualifier_kernel.h"
#include "qualifier/qualifier_mask_lanes.h"
#include "qualifier/qualifier_settings.h"
#include "qualifier/scalar_lanes.h"

template <int kIndex>
float QualifierKernelVariant(const float* y, const float* u, const float* v,
                             const QualifierSettings* settings) {
  // The variants that read no settings may be handed none.
  PreparedQualifier prepared{};
  if constexpr (QualifierVariantReadsSettings(DecodeQualifierVariant(kIndex))) {
    prepared = PrepareQualifierRanges(*settings);
  }
  return QualifierMaskLanes<ScalarLanes<float>, kIndex>(prepared, *y, *u, *v);
}

// The kernel that stands for variant index kIndex.
template <int kIndex>
constexpr QualifierKernel QualifierKernelAt() {
  return &QualifierKernelVariant<kIndex>;
}
