/* Suites fetched through the basic suite by name and version. A published suite never changes:
 * a new function means a new version. */
#ifndef VXFX_SUITES_H
#define VXFX_SUITES_H

#include "vxfx_core.h"

#ifdef __cplusplus
extern "C" {
#endif

#define VX_PIXEL_FORMAT_SUITE_NAME "PF Pixel Format Suite"
#define VX_PIXEL_FORMAT_SUITE_VERSION 1

/* Four-character pixel-format codes, as their bytes lie in memory (little-endian value). */
#define VX_PIXEL_FORMAT_BGRA_32F 0x61724742u     /* "BGra" */
#define VX_PIXEL_FORMAT_BGRA_16U 0x61726742u     /* "Bgra" */
#define VX_PIXEL_FORMAT_BGRA_8U 0x61726762u      /* "bgra" */
#define VX_PIXEL_FORMAT_VUYA_601_32F 0x61795556u /* "VUya": the working format */
#define VX_PIXEL_FORMAT_VUYA_709_8U 0x61595576u  /* "vUYa" */
#define VX_PIXEL_FORMAT_VUYA_601_16U 0x61797556u /* "Vuya" */
#define VX_PIXEL_FORMAT_VUYA_601_8U 0x61797576u  /* "vuya" */
#define VX_PIXEL_FORMAT_VUYA_709_32F 0x41595556u /* "VUYA" */

typedef struct VXPixelFormatSuite1 {
  VXErr (*addSupportedPixelFormat)(void* effectRef, uint32_t pixelFormat);
  VXErr (*clearSupportedPixelFormats)(void* effectRef);
  VXErr (*reserved3)(void);
  VXErr (*reserved4)(void);
  /* Stores the frame's pixel-format code into *pixelFormat. */
  VXErr (*getPixelFormat)(const VXFrame* frame, uint32_t* pixelFormat);
} VXPixelFormatSuite1;

#define VX_GROUP_PARAM_SUITE_NAME "PF Group Param Suite"
#define VX_GROUP_PARAM_SUITE_VERSION 1

typedef struct VXGroupParamSuite1 {
  /* Gives a group a kind code; index -1 names the group just added. */
  VXErr (*setGroupKind)(void* effectRef, int32_t index, int32_t kind);
} VXGroupParamSuite1;

#ifdef __cplusplus
}
#endif

#endif
