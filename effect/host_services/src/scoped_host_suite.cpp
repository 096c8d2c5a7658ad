// Scoped owner of a host suite.
#include "host_services/scoped_host_suite.h"

#include "host_services/host_suite.h"

// Acquires on construction and releases at most once; suite_ must stay declared before acquired_,
// or its null default would overwrite the acquired pointer.
ScopedHostSuite::ScopedHostSuite(VXInData* in, VXOutData* out, const char* name, int32_t version)
    : in_(in),
      out_(out),
      name_(name),
      version_(version),
      acquired_(AcquireHostSuite(in, out, name, version, nullptr, &suite_)) {}

ScopedHostSuite::~ScopedHostSuite() { Release(); }

VXErr ScopedHostSuite::Release() {
  if (suite_ == nullptr) return VX_ERR_NONE;
  // Cleared first, so the destructor cannot release again, even after a failure.
  suite_ = nullptr;
  return ReleaseHostSuite(in_, out_, name_, version_, nullptr);
}
