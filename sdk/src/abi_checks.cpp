// Compile-time checks of the record layouts that plug-ins and hosts rely on.
#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>
#include <vxfx/vxfx_strings.h>
#include <vxfx/vxfx_suites.h>

#include <cstddef>

// Nothing here runs: an assertion stops the build when a record's size, a field's offset, a
// function's slot or a basic type's width differs, because separately built plug-ins and hosts
// would then read the wrong bytes.
static_assert(sizeof(VXStringEntry) == 32, "a string table entry is 32 bytes");
static_assert(sizeof(VXStringTableDescriptor) == 32, "the descriptor is four 64-bit fields");
static_assert(sizeof(VXRational) == 8);
static_assert(sizeof(VXRect) == 16);
// sizeof does not evaluate its operand, so the null pointer is never read.
static_assert(sizeof(((VXParamDef*)nullptr)->name) == 32, "a parameter name holds 31 characters");
static_assert(offsetof(VXParamDef, uniqueId) == 0);
static_assert(offsetof(VXParamDef, uiFlags) == 4);
static_assert(offsetof(VXParamDef, reserved) == 8);
static_assert(offsetof(VXParamDef, type) == 12);
static_assert(offsetof(VXParamDef, name) == 16);
// The 32-byte name starts at 16, and 16 + 32 = 48 leaves no gap before the flags.
static_assert(offsetof(VXParamDef, paramFlags) == 48);
static_assert(offsetof(VXFloatSliderDef, reserved) == 8);
static_assert(offsetof(VXFloatSliderDef, validMin) == 48, "40 zero bytes follow the value");
static_assert(offsetof(VXFloatSliderDef, dragTolerance) - offsetof(VXFloatSliderDef, sliderFlags) ==
              4);
// Four pointers before it put it at byte 32 on a 64-bit host.
static_assert(offsetof(VXPixelFormatSuite1, getPixelFormat) == 4 * sizeof(void*),
              "the frame-format query is the suite's fifth function");
static_assert(sizeof(uint32_t) == 4 && sizeof(void*) == 8,
              "the interface is defined for 64-bit hosts");
