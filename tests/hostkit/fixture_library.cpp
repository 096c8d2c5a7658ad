// A tiny plug-in library for the loader tests: a property list of a chosen kind (or none) and one
// exported function of a chosen name. Its constructor leaves a mark, so a test can tell whether
// any of its code ran.
#include <vxfx/vxfx_core.h>

#include <cstdlib>

#include "property_list_bytes.h"

#ifdef FIXTURE_KIND
__attribute__((section(".rsrc.PIPL.16000"), used)) constexpr std::array<uint8_t, 354>
    kPropertyList = hostkit_test::BuildPropertyList(FIXTURE_KIND).bytes;
#endif

__attribute__((constructor)) static void MarkLoaded() {
  setenv("HOSTKIT_FIXTURE_CODE_RAN", FIXTURE_NAME, 1);
}

extern "C" __attribute__((visibility("default"))) VXErr FIXTURE_EXPORT(int32_t, VXInData*,
                                                                       VXOutData*, VXParam**,
                                                                       VXFrame*, void*) {
  return 0;
}
