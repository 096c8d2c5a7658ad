// Routing one host command to its handler.
#include "entry/dispatch_command.h"

#include "entry/handle_global_setup.h"
#include "entry/handle_global_teardown.h"
#include "params/handle_param_setup.h"
#include "render/handle_render.h"

VXErr DispatchCommand(int32_t command, VXInData* in, VXOutData* out, VXParam** params,
                      VXFrame* output) {
  switch (command) {
    case VX_CMD_GLOBAL_SETUP:
      return HandleGlobalSetup(in, out, params, output);
    case VX_CMD_GLOBAL_TEARDOWN:
      return HandleGlobalTeardown(in, out, params, output);
    case VX_CMD_PARAMS_SETUP:
      return HandleParamSetup(in, out, params, output);
    case VX_CMD_RENDER:
      return HandleRender(in, out, params, output);
    default:
      return VX_ERR_NONE;
  }
}
