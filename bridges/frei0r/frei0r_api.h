// The frei0r C interface as this module implements it. The header carries no C linkage block of
// its own, so it is wrapped here once for every file of the bridge; its functions are the
// module's only exports, so they alone keep default visibility.
#pragma once

extern "C" {
#pragma GCC visibility push(default)
#include <frei0r.h>
#pragma GCC visibility pop
}
