// Replaces the global allocation functions with ones that fail on demand, one allocation at a time.
#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool tFailNext = false;
thread_local int tFailed = 0;
}  // namespace

void FailNextAllocation() { tFailNext = true; }
int FailedAllocations() { return tFailed; }

void* operator new(std::size_t size) {
  if (tFailNext) {
    tFailNext = false;
    ++tFailed;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
