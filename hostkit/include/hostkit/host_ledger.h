// What a host saw the plug-in do through its callbacks and suites, for tests and diagnostics.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_strings.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hostkit {

struct HostLedger {
  const VXStringTableDescriptor* stringTable = nullptr;  // the descriptor last registered
  int32_t registerMagic = 0;                             // the number that came with it
  int registerCalls = 0;
  int releaseStringsCalls = 0;
  std::vector<int32_t> lookups;  // string indices looked up, in order
  int newHandleCalls = 0;
  int disposeHandleCalls = 0;
  int liveHandles = 0;                         // handles given out and not yet disposed of
  std::map<std::string, int> suitesAcquired;   // by name: acquire calls
  std::map<std::string, int> suitesReleased;   // by name: release calls
  int addParamCalls = 0;                       // during the last parameter set-up
  int groupKindCalls = 0;                      // during the last parameter set-up
  std::vector<uint32_t> declaredPixelFormats;  // in the order they were added
  int pixelFormatQueries = 0;
  int copyRectCalls = 0;
  VXRect lastCopySourceRect{};
  VXRect lastCopyDestinationRect{};
  int formatPrintCalls = 0;
  int stringCopyCalls = 0;
};

}  // namespace hostkit
