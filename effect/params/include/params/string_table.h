// The localized string table that global set-up registers with the host.
#pragma once

#include <vxfx/vxfx_strings.h>

// Names the table "FX" and counts its 55 entries and the terminator.
extern const VXStringTableDescriptor* const kStringTableDescriptor;
