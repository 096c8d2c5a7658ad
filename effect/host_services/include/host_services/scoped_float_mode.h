// Scoped owner of the SSE control register: the code inside runs in a float mode of its own
// whatever its caller set (rounding, flushing, exceptions unmasked), and the caller's register,
// its exception flags included, is back in place on every way out.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

// Round to nearest, no flushing, every exception masked: the IEEE default, which every result of
// the effect is defined in.
inline constexpr uint32_t kDefaultFloatMode = 0x1F80u;

// The compiler does not order float arithmetic against the register's switches: what must run in
// the mode goes into a function that is never inlined, called between them.
class ScopedFloatMode {
 public:
#if defined(__x86_64__) || defined(__i386__)
  explicit ScopedFloatMode(uint32_t mode) : callerMode_(_mm_getcsr()) { _mm_setcsr(mode); }
  ~ScopedFloatMode() { _mm_setcsr(callerMode_); }
#else
  explicit ScopedFloatMode(uint32_t) {}
#endif

  ScopedFloatMode(const ScopedFloatMode&) = delete;
  ScopedFloatMode& operator=(const ScopedFloatMode&) = delete;

#if defined(__x86_64__) || defined(__i386__)
 private:
  uint32_t callerMode_;
#endif
};
