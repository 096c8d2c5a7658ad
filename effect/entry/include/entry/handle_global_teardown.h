// Global tear-down: giving back the string table and the global data.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

VXErr HandleGlobalTeardown(VXInData* in, VXOutData* out, VXParam** params, VXFrame* output);
