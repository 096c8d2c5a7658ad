// Scoped owner of the SSE control register for one part of a soften call: the filter's arithmetic
// runs in a mode of its own whatever the host set, and the host's mode is back in place on every
// way out.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

// Round to nearest and every exception masked, as the default IEEE mode, for the coefficients.
inline constexpr uint32_t kSoftenExactMode = 0x1F80u;
// The same with flush-to-zero and denormals-are-zero, for the recursions: a recursion decaying
// through a zero region of the mask would otherwise spend hundreds of samples per line in subnormal
// arithmetic, which processors run many times slower. Flushing in the hardware keeps the flush off
// the recursions' chain of dependent operations, where a flush of each result written into the
// arithmetic took as long as the step itself.
inline constexpr uint32_t kSoftenFlushingMode = 0x1F80u | 0x8000u | 0x0040u;

class ScopedSoftenFloatMode {
 public:
#if defined(__x86_64__) || defined(__i386__)
  explicit ScopedSoftenFloatMode(uint32_t mode) : callerMode_(_mm_getcsr()) { _mm_setcsr(mode); }
  ~ScopedSoftenFloatMode() { _mm_setcsr(callerMode_); }
#else
  explicit ScopedSoftenFloatMode(uint32_t) {}
#endif

  ScopedSoftenFloatMode(const ScopedSoftenFloatMode&) = delete;
  ScopedSoftenFloatMode& operator=(const ScopedSoftenFloatMode&) = delete;

#if defined(__x86_64__) || defined(__i386__)
 private:
  uint32_t callerMode_;
#endif
};
