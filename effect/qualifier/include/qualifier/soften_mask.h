// The mask soften filter: a separable recursive Gaussian over a plane of floats.
#pragma once

#include <cstdint>

// Direction bits.
inline constexpr int32_t kSoftenRows = 1;
inline constexpr int32_t kSoftenColumns = 2;

// Blurs source into destination along rows (bit 0) and/or columns (bit 1) with blur size sigma;
// sigma <= 0 copies. Strides are in bytes. The source is never modified.
void SoftenMask(const float* source, int32_t sourceStride, float* destination,
                int32_t destinationStride, int32_t width, int32_t height, double sigma,
                int32_t direction);
