// The library's one exported function: the barrier that keeps every exception inside it, and the
// one float mode every command runs in, whatever the host's.
#include "entry/effect_main.h"

#include <new>

#include "entry/dispatch_command.h"
#include "host_services/scoped_float_mode.h"

namespace {

// Never inlined, so that none of the command's arithmetic can be moved past the mode's switches.
[[gnu::noinline]] VXErr RunCommand(int32_t command, VXInData* in, VXOutData* out, VXParam** params,
                                   VXFrame* output) {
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

}  // namespace

// A host's rounding mode would move every rounded level, its flushing would change the results of
// tiny samples, and exceptions it unmasked would trap on the NaN and infinite samples a float
// frame may hold; the host gets its own register back, flags and all.
extern "C" __attribute__((visibility("default"))) VXErr EffectMain(int32_t command, VXInData* in,
                                                                   VXOutData* out, VXParam** params,
                                                                   VXFrame* output,
                                                                   void* /*extra*/) {
  const ScopedFloatMode defaultMode(kDefaultFloatMode);
  return RunCommand(command, in, out, params, output);
}
