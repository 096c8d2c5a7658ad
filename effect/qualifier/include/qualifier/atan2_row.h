// The hue's arc tangent over arrays, for the baseline and each SIMD target; every target gives
// the bits of Atan2Single for every element, the row's tail included.
#pragma once

#include <cstdint>

#include "simd/simd_target.h"

using Atan2RowFunction = void (*)(const float* y, const float* x, int32_t count, float* angle);

void Atan2RowBaseline(const float* y, const float* x, int32_t count, float* angle);
#if defined(__x86_64__)
namespace N_SSE4 {
void Atan2Row(const float* y, const float* x, int32_t count, float* angle);
}
namespace N_AVX2 {
void Atan2Row(const float* y, const float* x, int32_t count, float* angle);
}
namespace N_AVX3 {
void Atan2Row(const float* y, const float* x, int32_t count, float* angle);
}
#endif

// The row function of the given target; a target this build does not carry gives the baseline.
Atan2RowFunction Atan2RowFor(SimdTarget target);
