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
  if (best == SimdTarget::kSse4 || best == SimdTarget::kAvx2) {
    targets.push_back({"SSE4", SimdTarget::kSse4});
  }
  if (best == SimdTarget::kAvx2) targets.push_back({"AVX2", SimdTarget::kAvx2});
  return targets;
}
