// Scoped owner of a host suite: acquired by name and version for one command, released exactly
// once, on every way out of it, with the release's result kept for the callers that report it.
#pragma once

#include <vxfx/vxfx_core.h>

#include <cstdint>

class ScopedHostSuite {
 public:
  // Acquires the suite with the default failure message; acquired() tells how that went.
  ScopedHostSuite(VXInData* in, VXOutData* out, const char* name, int32_t version);
  // Releases the suite if it is still held; the result can no longer be reported.
  ~ScopedHostSuite();

  ScopedHostSuite(const ScopedHostSuite&) = delete;
  ScopedHostSuite& operator=(const ScopedHostSuite&) = delete;

  // 0 when the suite is in hand, else 516 (the user message is already in the out record).
  VXErr acquired() const { return acquired_; }
  bool held() const { return suite_ != nullptr; }

  // The suite's function table, or null when it was not acquired or has been released.
  template <typename Suite>
  const Suite* get() const {
    return static_cast<const Suite*>(suite_);
  }

  // Gives the suite back now and returns the release's result (0 or 516); when the suite is not
  // held, returns 0 and calls nothing.
  VXErr Release();

 private:
  VXInData* in_;
  VXOutData* out_;
  const char* name_;
  int32_t version_;
  const void* suite_ = nullptr;
  VXErr acquired_;
};
