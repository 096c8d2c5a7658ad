// Routing one host command to its handler.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

// Runs the handler of command; a command the effect does not answer returns 0 and touches nothing.
VXErr DispatchCommand(int32_t command, VXInData* in, VXOutData* out, VXParam** params,
                      VXFrame* output);
