// The backward (anti-causal) recursion of the soften filter over one contiguous line.
#pragma once

#include <cstdint>

// g[i] = ((m2 x[i+2] + m1 x[i+1]) - d1 g[i+1]) - d2 g[i+2] for i = length-1 down to 0. The future
// after the line is read from memory: input[length], input[length+1], backward[length] and
// backward[length+1] must exist and be 0. A subnormal result is stored and carried on as a zero of
// its sign.
void ApplyAntiCausalFilter(float* backward, float m1, float m2, float d1, float d2,
                           const float* input, int32_t length);
