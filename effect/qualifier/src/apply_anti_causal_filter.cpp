// The backward recursion, single precision in the order of its brackets, each result flushed to
// zero when subnormal.
#include "qualifier/apply_anti_causal_filter.h"

#include "soften_subnormal_flush.h"

void ApplyAntiCausalFilter(float* backward, float m1, float m2, float d1, float d2,
                           const float* input, int32_t length) {
  if (backward == nullptr || input == nullptr || length <= 0) return;
  float nextInput = input[length];
  float afterNextInput = input[length + 1];
  float next = backward[length];
  float afterNext = backward[length + 1];
  for (int32_t i = length - 1; i >= 0; --i) {
    const float out =
        FlushSoftenSubnormal(((m2 * afterNextInput + m1 * nextInput) - d1 * next) - d2 * afterNext);
    backward[i] = out;
    afterNextInput = nextInput;
    nextInput = input[i];
    afterNext = next;
    next = out;
  }
}
