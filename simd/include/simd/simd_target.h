// Which SIMD target this processor can run. The libraries are built for the x86-64 baseline and
// carry SSE4, AVX2 and AVX-512 variants of their row kernels; each call picks the best one the
// processor has. A target counts only when every extension its code may use is present: Highway
// compiles its SSE4 code with PCLMUL and AES allowed, its AVX2 code with BMI2, FMA and F16C as
// well, and its AVX-512 code with the F, VL, DQ and BW subsets on top of those. The targets are in
// order: each one's processors run every target before it.
#pragma once

// HWY_TARGETS, the targets this build compiles (sanitizer builds leave AVX-512 out), as every
// dispatcher sees them.
#include <hwy/detect_targets.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

enum class SimdTarget { kBaseline, kSse4, kAvx2, kAvx512 };

#if defined(__x86_64__) || defined(__i386__)
// Asked of the processor directly: not every compiler's __builtin_cpu_supports knows "f16c".
inline bool CpuHasF16c() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_F16C) != 0;
}
#endif

// The processor's answer, asked of it directly.
inline SimdTarget DetectSimdTargetOfProcessor() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  const bool sse4 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("sse4.1") &&
                    __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul") &&
                    __builtin_cpu_supports("aes");
  if (!sse4) return SimdTarget::kBaseline;
  const bool avx2 = __builtin_cpu_supports("avx") && __builtin_cpu_supports("avx2") &&
                    __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("fma") && CpuHasF16c();
  if (!avx2) return SimdTarget::kSse4;
  // The C library's answers include whether the system saves the wider registers.
  const bool avx512 = (HWY_TARGETS & HWY_AVX3) != 0 && __builtin_cpu_supports("avx512f") &&
                      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                      __builtin_cpu_supports("avx512bw");
  return avx512 ? SimdTarget::kAvx512 : SimdTarget::kAvx2;
#else
  return SimdTarget::kBaseline;
#endif
}

// Whether code built for target runs on this processor.
inline bool SimdTargetRuns(SimdTarget target, SimdTarget processor) {
  return static_cast<int>(target) <= static_cast<int>(processor);
}

// Worked out once per process and constant after that: the processor does not change, and under
// a hypervisor the cpuid instruction traps and costs microseconds, too much for a call per row.
inline SimdTarget DetectSimdTarget() {
  static const SimdTarget target = DetectSimdTargetOfProcessor();
  return target;
}
