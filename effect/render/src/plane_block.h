// Memory for whole-frame planes of floats, obtained and released within one call. Blocks up to
// kHeapPlaneBytes come from the heap, whose allocator keeps a freed block of that size for the
// next call, so the frames of a clip cost neither page faults nor the kernel's zeroing (a block
// it has just taken from the system is faulted in by one request, on huge pages). Larger
// ones, which the allocator would map and unmap on every call anyway, are mapped here, on
// transparent huge pages where the system offers them and faulted in by one request.
#pragma once

#include <cstddef>
#include <memory>

// The C library's allocator keeps freed blocks for reuse up to 32 MiB (its largest dynamic
// mapping threshold, page rounding included); a little below that leaves room for its overhead
// and still takes one plane of a 3840 × 2160 frame.
inline constexpr size_t kHeapPlaneBytes = (size_t{32} << 20) - (size_t{256} << 10);

struct PlaneBlockRelease {
  size_t mappedBytes = 0;     // the size of the mapping, or 0 for a block from the heap
  void* heapBlock = nullptr;  // the heap block the plane lies in
  void operator()(float* block) const;
};

using PlaneBlock = std::unique_ptr<float[], PlaneBlockRelease>;

// count floats on a 64-byte boundary, or null when they cannot be had. The contents are
// unspecified. Only the first usedCount floats are faulted in: a block sized for the allocator to
// keep it need not cost the kernel's zeroing of bytes that are never written.
PlaneBlock ObtainPlaneBlock(size_t count, size_t usedCount);
