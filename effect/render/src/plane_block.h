// Memory for a whole-frame plane of floats, obtained and released within one call. Large planes
// are mapped from the kernel, on transparent huge pages where the system offers them and faulted
// in by one request, so that a plane costs a few page faults rather than one per 4 KB.
#pragma once

#include <cstddef>
#include <memory>

struct PlaneBlockRelease {
  size_t mappedBytes = 0;  // 0: the block came from the heap
  void operator()(float* block) const;
};

using PlaneBlock = std::unique_ptr<float[], PlaneBlockRelease>;

// count floats, or null when they cannot be had. The contents are unspecified.
PlaneBlock ObtainPlaneBlock(size_t count);
