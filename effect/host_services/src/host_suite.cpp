// Acquiring and releasing host suites by name and version, with the user message on failure.
#include "host_services/host_suite.h"

#include <cstring>

namespace {

constexpr const char* kAcquireFailedMessage = "Not able to acquire VXFX Suite.";
constexpr const char* kReleaseFailedMessage = "Not able to release VXFX Suite.";

VXErr FailSuiteCall(VXInData* in, VXOutData* out, const char* message) {
  out->flags |= VX_OUTFLAG_DISPLAY_MESSAGE;
  // The text is the format; one that holds a conversion is passed as an argument instead, so
  // that the host's print never reads arguments that are not there.
  if (std::strchr(message, '%') == nullptr) {
    in->utils->formatPrint(out->message, message);
  } else {
    in->utils->formatPrint(out->message, "%s", message);
  }
  return VX_ERR_SUITE_UNAVAILABLE;
}

}  // namespace

VXErr AcquireHostSuite(VXInData* in, VXOutData* out, const char* name, int32_t version,
                       const char* message, const void** suite) {
  const char* failure = message != nullptr ? message : kAcquireFailedMessage;
  *suite = nullptr;
  if (in->basicSuite == nullptr) return FailSuiteCall(in, out, failure);
  // The host's answer is advisory; only a suite in hand counts.
  in->basicSuite->acquireSuite(name, version, suite);
  if (*suite == nullptr) return FailSuiteCall(in, out, failure);
  return VX_ERR_NONE;
}

VXErr ReleaseHostSuite(VXInData* in, VXOutData* out, const char* name, int32_t version,
                       const char* message) {
  if (in->basicSuite == nullptr) {
    return FailSuiteCall(in, out, message != nullptr ? message : kReleaseFailedMessage);
  }
  in->basicSuite->releaseSuite(name, version);
  return VX_ERR_NONE;
}
