// The row kernels: the same 64 mask variants as the per-pixel kernels, a row of working-format
// pixels at a time, for the baseline and for each SIMD target. Every output has the bits the
// per-pixel kernel of the same index gives for that pixel.
#pragma once

#include <array>
#include <cstdint>

#include "qualifier/prepared_qualifier.h"
#include "qualifier/qualifier_settings.h"
#include "simd/simd_target.h"

// Masks of count pixels of four floats each (V, U, Y, A in memory order) into mask[0 .. count).
using QualifierRowKernel = void (*)(const float* pixels, int32_t count,
                                    const PreparedQualifier* prepared, float* mask);

using QualifierRowKernelArray = std::array<QualifierRowKernel, 64>;

// Entry i is variant i, as in QualifierKernelTable; the SIMD tables exist on x86-64 only.
extern const QualifierRowKernelArray QualifierRowKernelTableBaseline;
#if defined(__x86_64__)
namespace N_SSE4 {
extern const QualifierRowKernelArray QualifierRowKernelTable;
}
namespace N_AVX2 {
extern const QualifierRowKernelArray QualifierRowKernelTable;
}
namespace N_AVX3 {
extern const QualifierRowKernelArray QualifierRowKernelTable;
}
#endif

// The table of the given target; a target this build does not carry gives the baseline's.
const QualifierRowKernelArray& QualifierRowKernelsFor(SimdTarget target);

// The row kernel for these settings on this processor, chosen once per frame.
QualifierRowKernel SelectQualifierRowKernel(const QualifierSettings* settings);
