/* The host's pixel conversion service: row conversions between pixel formats, transient memory
 * blocks and block copies. A small static library that the plug-in and every host link. */
#ifndef VXFX_PIXEL_SERVICE_H
#define VXFX_PIXEL_SERVICE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The service's own code for the working format: four floats per pixel, V, U, Y, A (BT.601). */
#define VX_SERVICE_FORMAT_WORKING 2309u
/* What MapHostPixelFormat answers for a code it does not know. */
#define VX_SERVICE_FORMAT_UNKNOWN 0u

/* The service code of a host pixel-format code ("VUya" maps to VX_SERVICE_FORMAT_WORKING). */
uint32_t MapHostPixelFormat(uint32_t hostPixelFormat);

/* Converts rowCount rows of pixelsPerRow pixels. A stride of 0 means rows are packed; otherwise it
 * is the distance in bytes between rows (it may be negative). channels is 4, the only layout the
 * service knows. Returns 0 on success, non-zero (and writes nothing) for an unknown format or
 * channel count. Float formats are never clamped; integer formats round to nearest and clamp. */
int32_t PixelConvert(const void* source, int32_t sourceStride, uint32_t sourceFormat,
                     void* destination, int32_t destinationStride, uint32_t destinationFormat,
                     int32_t pixelsPerRow, int32_t rowCount, int32_t channels);

/* Lends a writable block of at least byteCount bytes. *handle is non-zero when a block was lent;
 * on failure the result is null and *handle is 0. */
void* AllocateTransientBlock(uint64_t byteCount, uint64_t* handle, uint64_t* releaseValue);
void FreeTransientBlock(uint64_t handle, uint64_t releaseValue);

/* Copies byteCount bytes between ranges that never overlap. */
void CopyMemoryBlock(void* destination, const void* source, uint64_t byteCount);

#ifdef __cplusplus
}
#endif

#endif
