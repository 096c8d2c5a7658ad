// The soften filter's output: the sum of the forward and backward responses of one line.
#pragma once

#include <cstdint>

// destination[i] = forward[i] + backward[i], a subnormal sum stored as a zero of its sign.
void AddFilterLines(float* destination, const float* forward, const float* backward,
                    int32_t length);
