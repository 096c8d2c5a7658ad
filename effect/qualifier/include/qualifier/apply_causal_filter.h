// The forward (causal) recursion of the soften filter over one contiguous line.
#pragma once

#include <cstdint>

// f[i] = ((p1 x[i-1] + p0 x[i]) - d1 f[i-1]) - d2 f[i-2] for i = 0 .. length-1. The history before
// the line is read from memory: input[-1], forward[-1] and forward[-2] must exist and be 0. A
// subnormal result is stored as a zero of its sign and carried on as that zero.
void ApplyCausalFilter(float* forward, float p0, float p1, float d1, float d2, const float* input,
                       int32_t length);
