// The curve over a row of values, for the baseline and each SIMD target; every target gives the
// bits of EvaluateCurve for every value, the row's tail included.
#pragma once

#include <cstdint>

#include "curve/curve_row_table.h"
#include "simd/simd_target.h"

class LumaCurveFilterRenderer;

using CurveRowFunction = void (*)(const LumaCurveFilterRenderer& renderer,
                                  const CurveRowTable& table, const float* values, int32_t count,
                                  float* results);

void EvaluateCurveRowBaseline(const LumaCurveFilterRenderer& renderer, const CurveRowTable& table,
                              const float* values, int32_t count, float* results);
#if defined(__x86_64__)
namespace N_SSE4 {
void EvaluateCurveRow(const LumaCurveFilterRenderer& renderer, const CurveRowTable& table,
                      const float* values, int32_t count, float* results);
}
namespace N_AVX2 {
void EvaluateCurveRow(const LumaCurveFilterRenderer& renderer, const CurveRowTable& table,
                      const float* values, int32_t count, float* results);
}
namespace N_AVX3 {
void EvaluateCurveRow(const LumaCurveFilterRenderer& renderer, const CurveRowTable& table,
                      const float* values, int32_t count, float* results);
}
#endif

// The row function of the given target; a target this build does not carry gives the baseline.
CurveRowFunction CurveRowFor(SimdTarget target);
