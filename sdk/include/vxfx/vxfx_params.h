/* Parameter definitions a plug-in hands to the host's add-parameter callback, and the parameter
 * values the host hands back on every render. */
#ifndef VXFX_PARAMS_H
#define VXFX_PARAMS_H

#include "vxfx_core.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Parameter types. */
#define VX_PARAM_LAYER 0
#define VX_PARAM_CHECKBOX 4
#define VX_PARAM_POPUP 7
#define VX_PARAM_FLOAT_SLIDER 10
#define VX_PARAM_GROUP_START 13
#define VX_PARAM_GROUP_END 14

typedef struct VXCheckboxDef {
  int32_t value;
  int8_t dflt;
  uint8_t reserved[3];
  const char* label; /* text beside the box; the host copies it during the add call */
} VXCheckboxDef;

typedef struct VXPopupDef {
  int32_t value;
  int16_t numChoices;
  int16_t dflt;        /* 1-based */
  const char* choices; /* choices separated by '|'; copied by the host during the add call */
} VXPopupDef;

typedef struct VXFloatSliderDef {
  double value;
  uint8_t reserved[40];
  float validMin;
  float validMax;
  float sliderMin;
  float sliderMax;
  float dflt;
  int16_t precision; /* decimal places shown */
  int16_t displayFlags;
  uint32_t sliderFlags;
  float dragTolerance;  /* 0.05 in every slider */
  uint8_t reservedFlag; /* 0 in every slider */
  uint8_t reserved2[3];
  float valueScale; /* 1.0 in every slider */
} VXFloatSliderDef;

typedef union VXParamDefUnion {
  VXCheckboxDef checkbox;
  VXPopupDef popup;
  VXFloatSliderDef slider;
} VXParamDefUnion;

typedef struct VXParamDef {
  int32_t uniqueId;
  int32_t uiFlags;
  int32_t reserved; /* stays zero */
  int32_t type;
  char name[VX_NAME_SIZE];
  int32_t paramFlags;
  int32_t reserved2;
  VXParamDefUnion u;
} VXParamDef;

/* One entry of the parameter array: index 0 is the input layer, the others carry values. */
typedef struct VXParam {
  int32_t type;
  int32_t reserved;
  union {
    VXFrame layer;         /* VX_PARAM_LAYER */
    double sliderValue;    /* VX_PARAM_FLOAT_SLIDER */
    int32_t popupValue;    /* VX_PARAM_POPUP, 1-based */
    int32_t checkboxValue; /* VX_PARAM_CHECKBOX, 0 or 1 */
  } u;
} VXParam;

#ifdef __cplusplus
}
#endif

#endif
