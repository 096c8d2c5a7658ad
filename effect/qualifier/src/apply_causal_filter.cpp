// The forward recursion, single precision in the order of its brackets, each result flushed to
// zero when subnormal.
#include "qualifier/apply_causal_filter.h"

#include "soften_subnormal_flush.h"

void ApplyCausalFilter(float* forward, float p0, float p1, float d1, float d2, const float* input,
                       int32_t length) {
  if (forward == nullptr || input == nullptr || length <= 0) return;
  float previousInput = input[-1];
  float previous = forward[-1];
  float beforePrevious = forward[-2];
  for (int32_t i = 0; i < length; ++i) {
    const float current = input[i];
    const float out = FlushSoftenSubnormal(((p1 * previousInput + p0 * current) - d1 * previous) -
                                           d2 * beforePrevious);
    forward[i] = out;
    previousInput = current;
    beforePrevious = previous;
    previous = out;
  }
}
