// Faults a host can be told to inject, so that tests reach every failure path of a plug-in
// through its real entry point.
#pragma once

#include <vxfx/vxfx_core.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace hostkit {

struct HostFaults {
  VXErr registerStringsResult = 0;  // non-zero: register answers this and keeps nothing
  VXErr releaseStringsResult = 0;   // non-zero: release answers this (the table is still freed)
  bool newHandleFails = false;      // new handle answers null
  bool noBasicSuite = false;        // the in record carries no basic suite
  std::set<std::string> unavailableSuites;  // acquire hands out null for these names
  VXErr acquireSuiteResult = 0;  // acquire answers this code (the suite is still handed out)
  VXErr releaseSuiteResult = 0;  // release answers this code
  int addParamFailAt = 0;        // the n-th add-parameter call of a parameter set-up, 1-based;
  VXErr addParamFailCode = 0;    // 0 = never; that call answers this code and keeps nothing
  int groupKindFailAt = 0;       // likewise for the n-th group-kind call
  VXErr groupKindFailCode = 0;
  VXErr copyRectResult = 0;  // non-zero: the rectangle copy copies nothing, answers this
  std::optional<uint32_t> reportedPixelFormat;  // the pixel-format query answers this code
};

}  // namespace hostkit
