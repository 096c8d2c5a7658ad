// Scoped owner of the SSE control register for one soften call: the filter runs in the default
// IEEE mode whatever the host set, and the host's mode is back in place on every way out.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

class ScopedSoftenFloatMode {
 public:
#if defined(__x86_64__) || defined(__i386__)
  // Round to nearest, every exception masked, neither flush-to-zero nor denormals-are-zero: a
  // host's FTZ/DAZ or rounding mode would otherwise change the flushed recursion's tiny values.
  static constexpr uint32_t kDefaultMode = 0x1F80u;

  ScopedSoftenFloatMode() : callerMode_(_mm_getcsr()) { _mm_setcsr(kDefaultMode); }
  ~ScopedSoftenFloatMode() { _mm_setcsr(callerMode_); }
#else
  ScopedSoftenFloatMode() = default;
#endif

  ScopedSoftenFloatMode(const ScopedSoftenFloatMode&) = delete;
  ScopedSoftenFloatMode& operator=(const ScopedSoftenFloatMode&) = delete;

#if defined(__x86_64__) || defined(__i386__)
 private:
  uint32_t callerMode_;
#endif
};
