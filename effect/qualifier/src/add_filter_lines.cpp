// Adds the two recursions' outputs sample by sample.
#include "qualifier/add_filter_lines.h"

void AddFilterLines(float* destination, const float* forward, const float* backward,
                    int32_t length) {
  if (destination == nullptr || forward == nullptr || backward == nullptr) return;
  for (int32_t i = 0; i < length; ++i) destination[i] = forward[i] + backward[i];
}
