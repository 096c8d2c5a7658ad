// The soften filter's output: the sum of the forward and backward responses of one line.
#pragma once

#include <cstdint>

void AddFilterLines(float* destination, const float* forward, const float* backward,
                    int32_t length);
