// Routing one host command to its handler.
#include "entry/dispatch_command.h"

#include "entry/handle_global_setup.h"
#include "entry/handle_global_teardown.h"
#include "params/handle_param_setup.h"
#include "render/handle_render.h"

namespace {

// Every answered command reaches the host through the in record's callbacks and reports through
// the out record; without them it can neither do its work nor say why.
bool HasHostRecords(const VXInData* in, const VXOutData* out) {
  return in != nullptr && out != nullptr && in->utils != nullptr;
}

bool IsAnsweredCommand(int32_t command) {
  return command == VX_CMD_GLOBAL_SETUP || command == VX_CMD_GLOBAL_TEARDOWN ||
         command == VX_CMD_PARAMS_SETUP || command == VX_CMD_RENDER;
}

}  // namespace

VXErr DispatchCommand(int32_t command, VXInData* in, VXOutData* out, VXParam** params,
                      VXFrame* output) {
  // One rule for every answered command: a missing record is refused before anything is read,
  // with the code for an effect that cannot reach its global data.
  if (IsAnsweredCommand(command) && !HasHostRecords(in, out)) return VX_ERR_OUT_OF_MEMORY;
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
