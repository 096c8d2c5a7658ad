// The render command: one frame from the host's records through the renderer.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

VXErr HandleRender(VXInData* in, VXOutData* out, VXParam** params, VXFrame* output);
