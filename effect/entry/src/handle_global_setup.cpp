// Global set-up: registering the string table, the global data, version, flags and pixel formats.
#include "entry/handle_global_setup.h"

#include <vxfx/vxfx_suites.h>

#include "entry/effect_identity.h"
#include "host_services/global_data.h"
#include "host_services/scoped_host_suite.h"
#include "params/string_table.h"

namespace {

// Gives back the string table when the host left a handle for it, and tells the user.
VXErr FailGlobalSetup(VXInData* in, VXOutData* out, void** stringTable, VXErr code) {
  if (*stringTable != nullptr) in->releaseStrings(stringTable);
  out->flags |= VX_OUTFLAG_DISPLAY_MESSAGE;
  in->utils->stringCopy(out->message, kInitFailedMessage);
  return code;
}

}  // namespace

VXErr HandleGlobalSetup(VXInData* in, VXOutData* out, VXParam**, VXFrame*) {
  // The descriptor is only read by the host; the variable's type is fixed by the interface.
  void* stringTable = const_cast<VXStringTableDescriptor*>(kStringTableDescriptor);
  const VXErr registered = in->registerStrings(&stringTable, VX_STRING_TABLE_MAGIC);
  if (registered != VX_ERR_NONE) return FailGlobalSetup(in, out, &stringTable, registered);

  VXHandle handle = in->utils->newHandle(sizeof(GlobalData));
  if (handle == nullptr || *handle == nullptr) {
    // A handle without a block cannot hold the table's handle; give it back unused.
    if (handle != nullptr) in->utils->disposeHandle(handle);
    return FailGlobalSetup(in, out, &stringTable, VX_ERR_OUT_OF_MEMORY);
  }
  GlobalDataOf(handle)->stringTable = stringTable;
  out->globalData = handle;
  in->globalData = handle;

  out->version = kEffectVersion;
  out->flags |= kEffectGlobalFlags;
  out->flags2 |= kEffectGlobalFlags2;

  // Without the suite the effect still loads; the host just learns no formats. The release's
  // result is not reported: the formats are declared either way.
  const ScopedHostSuite suite(in, out, VX_PIXEL_FORMAT_SUITE_NAME, VX_PIXEL_FORMAT_SUITE_VERSION);
  if (!suite.held()) return VX_ERR_NONE;
  const auto* formats = suite.get<VXPixelFormatSuite1>();
  formats->clearSupportedPixelFormats(in->effectRef);
  for (uint32_t format : kSupportedPixelFormats) {
    formats->addSupportedPixelFormat(in->effectRef, format);
  }
  return VX_ERR_NONE;
}
