// Makes one allocation of this test program fail on demand, to reach the plug-in's handling of
// running out of memory.
#pragma once

// The next allocation on this thread throws std::bad_alloc.
void FailNextAllocation();
// Allocations made to fail so far on this thread.
int FailedAllocations();
