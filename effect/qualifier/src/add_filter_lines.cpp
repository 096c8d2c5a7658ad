// Adds the two recursions' outputs sample by sample; a subnormal sum becomes a zero, so the next
// pass never starts from one.
#include "qualifier/add_filter_lines.h"

#include "soften_subnormal_flush.h"

void AddFilterLines(float* destination, const float* forward, const float* backward,
                    int32_t length) {
  if (destination == nullptr || forward == nullptr || backward == nullptr) return;
  for (int32_t i = 0; i < length; ++i) {
    destination[i] = FlushSoftenSubnormal(forward[i] + backward[i]);
  }
}
