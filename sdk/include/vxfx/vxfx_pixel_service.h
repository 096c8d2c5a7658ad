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

/* The service's codes for the other host formats. Every format stores four samples per pixel;
 * RGB formats in the order B, G, R, A, YUV formats in the order V, U, Y, A.
 * RGB: video-encoded, full range (0..1 float, 0..255, 0..65535).
 * YUV integer: studio range, 8-bit Y = 16 + 219 Y, U/V = 128 + 224 U/V; 16-bit the 8-bit levels
 * times 256. Alpha is full range in every format. */
#define VX_SERVICE_FORMAT_VUYA_601_32F VX_SERVICE_FORMAT_WORKING /* "VUya" */
#define VX_SERVICE_FORMAT_BGRA_32F 2310u                         /* "BGra" */
#define VX_SERVICE_FORMAT_BGRA_16U 2311u                         /* "Bgra" */
#define VX_SERVICE_FORMAT_BGRA_8U 2312u                          /* "bgra" */
#define VX_SERVICE_FORMAT_VUYA_601_16U 2313u                     /* "Vuya" */
#define VX_SERVICE_FORMAT_VUYA_601_8U 2314u                      /* "vuya" */
#define VX_SERVICE_FORMAT_VUYA_709_8U 2315u                      /* "vUYa" */
#define VX_SERVICE_FORMAT_VUYA_709_32F 2316u                     /* "VUYA" */

/* Results of PixelConvert. */
#define VX_SERVICE_OK 0
#define VX_SERVICE_ERR_FORMAT 1   /* a format code the service does not know */
#define VX_SERVICE_ERR_CHANNELS 2 /* a channel count other than 4 */
#define VX_SERVICE_ERR_ARGUMENT 3 /* a null pointer or a negative count */

/* The service code of a host pixel-format code ("VUya" maps to VX_SERVICE_FORMAT_WORKING). */
uint32_t MapHostPixelFormat(uint32_t hostPixelFormat);

/* Converts rowCount rows of pixelsPerRow pixels. A stride of 0 means rows are packed; otherwise it
 * is the distance in bytes between rows (it may be negative). channels is 4, the only layout the
 * service knows. Returns VX_SERVICE_OK on success; an unknown format, another channel count, a
 * null pointer or a negative count returns one of the VX_SERVICE_ERR codes and writes nothing.
 * Float formats are never clamped; integer formats round to nearest (ties to even) and clamp to
 * their sample range (0..255, 0..65535, so studio-range levels beyond black and white survive),
 * NaN becoming 0.
 * Colour models: the working format and the 601 formats use Kr 0.299, Kb 0.114, the 709 formats
 * Kr 0.2126, Kb 0.0722; a change of matrix goes through RGB. A conversion within one colour model
 * (two RGB formats, say) only rescales. Identical formats are a plain copy.
 * Source and destination may be the same run when both formats have the same pixel size (each
 * pixel is read fully before it is written); other overlaps are not supported.
 * An integer format converted to the working format and back gives its samples back exactly. */
int32_t PixelConvert(const void* source, int32_t sourceStride, uint32_t sourceFormat,
                     void* destination, int32_t destinationStride, uint32_t destinationFormat,
                     int32_t pixelsPerRow, int32_t rowCount, int32_t channels);

/* Lends a writable block of at least byteCount bytes. *handle is non-zero when a block was lent;
 * on failure the result is null and *handle is 0. The block goes back through FreeTransientBlock
 * with the handle and the release value given with it (0 when releaseValue was null). */
void* AllocateTransientBlock(uint64_t byteCount, uint64_t* handle, uint64_t* releaseValue);
void FreeTransientBlock(uint64_t handle, uint64_t releaseValue);

/* Copies byteCount bytes between ranges that never overlap. */
void CopyMemoryBlock(void* destination, const void* source, uint64_t byteCount);

#ifdef __cplusplus
}
#endif

#endif
