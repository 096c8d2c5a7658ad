// The SIMD targets this processor can run, each named, for tests that compare every path.
#pragma once

#include <string>
#include <vector>

#include "simd/simd_target.h"

struct NamedSimdTarget {
  std::string name;
  SimdTarget target;
};

inline std::vector<NamedSimdTarget> SimdTargetsUnderTest() {
  std::vector<NamedSimdTarget> targets{{"baseline", SimdTarget::kBaseline}};
  const SimdTarget best = DetectSimdTarget();
  for (const NamedSimdTarget& t :
       {NamedSimdTarget{"SSE4", SimdTarget::kSse4}, NamedSimdTarget{"AVX2", SimdTarget::kAvx2},
        NamedSimdTarget{"AVX-512", SimdTarget::kAvx512}}) {
    if (SimdTargetRuns(t.target, best)) targets.push_back(t);
  }
  return targets;
}
