// The library's one exported function: hosts call it with a command and their records.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

extern "C" __attribute__((visibility("default"))) VXErr EffectMain(int32_t command, VXInData* in,
                                                                   VXOutData* out, VXParam** params,
                                                                   VXFrame* output, void* extra);
