// The effect's only state between commands: the block behind the global-data handle.
#pragma once

#include <vxfx/vxfx_core.h>

struct GlobalData {
  void* stringTable;  // the handle the host returned when the string table was registered
};
static_assert(sizeof(GlobalData) == 8, "the global-data block holds one pointer");

// The block behind a global-data handle, or null when there is none.
inline GlobalData* GlobalDataOf(VXHandle handle) {
  return handle == nullptr ? nullptr : static_cast<GlobalData*>(*handle);
}
