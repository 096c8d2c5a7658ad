// The mask soften filter: a separable recursive Gaussian over a plane of floats.
#pragma once

#include <simd/simd_target.h>

#include <cstdint>

// Direction bits.
inline constexpr int32_t kSoftenRows = 1;
inline constexpr int32_t kSoftenColumns = 2;

// Blurs source into destination along rows (bit 0) and/or columns (bit 1) with blur size sigma;
// sigma <= 0 copies. Strides are in bytes. The source is never modified. With both bits the
// column pass works in place on the destination. The recursions run with flush-to-zero and
// denormals-are-zero (subnormal operands and results count as zeros of their sign), and the host's
// floating-point mode neither changes the result nor is changed.
void SoftenMask(const float* source, int32_t sourceStride, float* destination,
                int32_t destinationStride, int32_t width, int32_t height, double sigma,
                int32_t direction);

// The same filter on a chosen SIMD target (the processor must have it); every target gives the
// same bits. kBaseline runs the line-by-line reference passes.
void SoftenMaskOnTarget(SimdTarget target, const float* source, int32_t sourceStride,
                        float* destination, int32_t destinationStride, int32_t width,
                        int32_t height, double sigma, int32_t direction);

// Rows of source blurred with sigmaX into between, then the columns of between with sigmaY into
// destination: the two calls SoftenMask(source -> between, rows, sigmaX) and
// SoftenMask(between -> destination, columns, sigmaY) with their bits, in one sweep where it can,
// so that each group of rows is blurred down the columns while it is still in the cache. The
// destination may be the source plane; between must overlap neither.
void SoftenMaskSeparable(const float* source, int32_t sourceStride, float* between,
                         int32_t betweenStride, float* destination, int32_t destinationStride,
                         int32_t width, int32_t height, double sigmaX, double sigmaY);

void SoftenMaskSeparableOnTarget(SimdTarget target, const float* source, int32_t sourceStride,
                                 float* between, int32_t betweenStride, float* destination,
                                 int32_t destinationStride, int32_t width, int32_t height,
                                 double sigmaX, double sigmaY);

// The cells of work SoftenMaskInPlace takes for a plane of this size.
int64_t SoftenInPlaceWorkCells(int32_t width, int32_t height);

// The same blur as SoftenMaskSeparable with plane as both its source and its destination, with
// its bits, but with no plane between: the rows are blurred in place, then the columns a strip
// at a time, so that a frame needs one plane of memory instead of two. work holds
// SoftenInPlaceWorkCells(width, height) cells; without it the passes go line by line.
void SoftenMaskInPlace(float* plane, int32_t stride, int32_t width, int32_t height, double sigmaX,
                       double sigmaY, float* work);

void SoftenMaskInPlaceOnTarget(SimdTarget target, float* plane, int32_t stride, int32_t width,
                               int32_t height, double sigmaX, double sigmaY, float* work);
