// Acquiring and releasing host suites by name and version, with the user message on failure.
#pragma once

#include <vxfx/vxfx_core.h>

// Stores the suite into *suite and returns 0, or returns 516 after setting the out record's
// message flag and writing message (or the default acquire text) into its message buffer.
VXErr AcquireHostSuite(VXInData* in, VXOutData* out, const char* name, int32_t version,
                       const char* message, const void** suite);

// Releases the suite and returns 0, or returns 516 with the release message as above.
VXErr ReleaseHostSuite(VXInData* in, VXOutData* out, const char* name, int32_t version,
                       const char* message);
