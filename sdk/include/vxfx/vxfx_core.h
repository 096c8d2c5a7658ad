/* The host effect interface: commands, result codes, records and callbacks shared by every host
 * and plug-in. C-compatible and fixed-width; a published layout is never changed. */
#ifndef VXFX_CORE_H
#define VXFX_CORE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Commands: the first argument of the entry point. ---- */
#define VX_CMD_GLOBAL_SETUP 1    /* once per loaded library, before anything else */
#define VX_CMD_GLOBAL_TEARDOWN 3 /* once, last: releases what global set-up took */
#define VX_CMD_PARAMS_SETUP 4    /* once per effect instance: define the parameters */
#define VX_CMD_RENDER 11         /* once per frame */

/* ---- Result codes: every command and callback returns one of these, 0 meaning success. ---- */
typedef int32_t VXErr;
#define VX_ERR_NONE 0
#define VX_ERR_OUT_OF_MEMORY 4       /* global data could not be allocated */
#define VX_ERR_BAD_PIXEL_FORMAT 514  /* output frame in a pixel format the effect does not take */
#define VX_ERR_SUITE_UNAVAILABLE 516 /* a suite could not be acquired or released */

/* ---- Out-record flag bits. ---- */
#define VX_OUTFLAG_DISPLAY_MESSAGE 0x100u /* the message buffer holds a text for the user */

/* The number handed to the string-table register callback alongside the table. */
#define VX_STRING_TABLE_MAGIC 4321

#define VX_MESSAGE_SIZE 256
#define VX_NAME_SIZE 32

/* A memory handle: a pointer to the pointer to the block. */
typedef void** VXHandle;

/* A fraction: signed numerator over unsigned denominator. */
typedef struct VXRational {
  int32_t num;
  uint32_t den;
} VXRational;

/* A rectangle in pixels, right and bottom exclusive. */
typedef struct VXRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} VXRect;

/* One frame: row y starts at pixels + y * rowBytes (rowBytes may be negative). The pixel format is
 * not part of the record: the plug-in asks the host for it through "PF Pixel Format Suite".
 * hostRef belongs to the host; plug-ins never read or write it. */
typedef struct VXFrame {
  void* pixels;
  int32_t rowBytes;
  int32_t width;
  int32_t height;
  int32_t reserved;
  void* hostRef;
} VXFrame;

struct VXParamDef;

/* Utility callbacks. */
typedef struct VXUtilCallbacks {
  /* Copies srcRect of src into dstRect of dst. */
  VXErr (*copyRect)(void* effectRef, const VXFrame* src, VXFrame* dst, const VXRect* srcRect,
                    const VXRect* dstRect);
  /* Returns a handle to a new block of size bytes, or null. */
  VXHandle (*newHandle)(uint64_t size);
  void (*disposeHandle)(VXHandle handle);
  /* printf into a buffer of VX_MESSAGE_SIZE bytes; returns the number of characters written. */
  int32_t (*formatPrint)(char* buffer, const char* format, ...);
  /* Copies a NUL-terminated text; the caller guarantees the destination is large enough. */
  char* (*stringCopy)(char* destination, const char* source);
} VXUtilCallbacks;

/* The basic suite: every other suite is fetched through it by name and version. */
typedef struct VXBasicSuite {
  /* Stores the suite into *suite (null when unavailable); the result is advisory. */
  VXErr (*acquireSuite)(const char* name, int32_t version, const void** suite);
  VXErr (*releaseSuite)(const char* name, int32_t version);
} VXBasicSuite;

/* The in record: what the host tells the plug-in for one command. */
typedef struct VXInData {
  void* effectRef; /* opaque, passed back to every callback that takes one */
  const VXUtilCallbacks* utils;
  const VXBasicSuite* basicSuite;
  /* Appends (index -1) or inserts one parameter; the host copies the definition and its texts. */
  VXErr (*addParam)(void* effectRef, int32_t index, const struct VXParamDef* def);
  /* String table: register(&table, VX_STRING_TABLE_MAGIC) may replace *table by a handle of the
   * host's; lookup(handle, index, 0, 0) never returns null; release(&handle). */
  VXErr (*registerStrings)(void** table, int32_t magic);
  const char* (*lookupString)(void* table, int32_t index, int32_t reserved1, int32_t reserved2);
  VXErr (*releaseStrings)(void** table);
  VXHandle globalData;
  VXRational downsampleX;
  VXRational downsampleY;
  VXRational pixelAspectRatio;
} VXInData;

/* The out record: what the plug-in tells the host. */
typedef struct VXOutData {
  int32_t version;
  int32_t reserved;
  VXHandle globalData;
  int32_t numParams;
  uint32_t flags;
  char message[VX_MESSAGE_SIZE];
  uint32_t flags2;
  int32_t reserved2;
} VXOutData;

struct VXParam;

/* The entry point every plug-in exports (its name is given by the property list). */
typedef VXErr (*VXEffectMainFunc)(int32_t command, VXInData* in, VXOutData* out,
                                  struct VXParam** params, VXFrame* output, void* extra);

#ifdef __cplusplus
}
#endif

#endif
