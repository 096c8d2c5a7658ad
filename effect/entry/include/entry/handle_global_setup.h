// Global set-up: registering the string table, the global data, version, flags and pixel formats.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

VXErr HandleGlobalSetup(VXInData* in, VXOutData* out, VXParam** params, VXFrame* output);
