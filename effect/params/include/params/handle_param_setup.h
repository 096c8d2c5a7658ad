// Parameter set-up: defining the effect's 73 parameters with the host.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

VXErr HandleParamSetup(VXInData* in, VXOutData* out, VXParam** params, VXFrame* output);
