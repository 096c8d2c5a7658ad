// Which SIMD target this processor can run. The libraries are built for the x86-64 baseline and
// carry SSE4 and AVX2 variants of their row kernels; each call picks the best one the processor
// has. A target counts only when every extension its code may use is present: Highway compiles
// its SSE4 code with PCLMUL and AES allowed, and its AVX2 code with BMI2, FMA and F16C as well.
#pragma once

enum class SimdTarget { kBaseline, kSse4, kAvx2 };

inline SimdTarget DetectSimdTarget() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const bool sse4 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
                    __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
                    __builtin_cpu_supports("aes");
  if (!sse4) return SimdTarget::kBaseline;
  const bool avx2 = __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("fma") && __builtin_cpu_supports("f16c");
  return avx2 ? SimdTarget::kAvx2 : SimdTarget::kSse4;
#else
  return SimdTarget::kBaseline;
#endif
}
