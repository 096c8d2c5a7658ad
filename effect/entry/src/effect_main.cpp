// The library's one exported function, and the barrier that keeps every exception inside it.
#include "entry/effect_main.h"

#include <new>

#include "entry/dispatch_command.h"

extern "C" __attribute__((visibility("default"))) VXErr EffectMain(int32_t command, VXInData* in,
                                                                   VXOutData* out, VXParam** params,
                                                                   VXFrame* output,
                                                                   void* /*extra*/) {
  try {
    return DispatchCommand(command, in, out, params, output);
  } catch (const std::bad_alloc&) {
    return VX_ERR_OUT_OF_MEMORY;
  } catch (...) {
    // Nothing but the standard library throws here, and only when it cannot get memory (a length
    // error is one too), so every escape is reported as such.
    return VX_ERR_OUT_OF_MEMORY;
  }
}
