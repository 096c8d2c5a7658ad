// Global tear-down: giving back the string table and the global data.
#include "entry/handle_global_teardown.h"

#include "host_services/global_data.h"

VXErr HandleGlobalTeardown(VXInData* in, VXOutData* out, VXParam**, VXFrame*) {
  // Set-up failed or never ran: there is nothing to give back, and nothing is read.
  GlobalData* global = GlobalDataOf(in->globalData);
  if (global == nullptr) return VX_ERR_NONE;

  void* stringTable = global->stringTable;
  in->releaseStrings(&stringTable);
  if (GlobalData* outGlobal = GlobalDataOf(out->globalData)) outGlobal->stringTable = nullptr;
  in->utils->disposeHandle(in->globalData);
  out->globalData = nullptr;
  in->globalData = nullptr;
  return VX_ERR_NONE;
}
