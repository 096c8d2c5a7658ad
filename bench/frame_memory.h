// Frame memory for the benchmarks on 64-byte lines, as hosts allocate frames (ffmpeg's frame
// buffers are, and the reference host maps large frames), zeroed so that its pages are in before
// any timing starts.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

struct FreeFrameMemory {
  void operator()(unsigned char* p) const { std::free(p); }
};
using FrameMemory = std::unique_ptr<unsigned char[], FreeFrameMemory>;

inline FrameMemory AllocateFrame(size_t bytes) {
  constexpr size_t kLine = 64;
  const size_t rounded = (bytes + kLine - 1) / kLine * kLine;
  FrameMemory frame(static_cast<unsigned char*>(std::aligned_alloc(kLine, rounded)));
  if (!frame) throw std::bad_alloc();
  std::memset(frame.get(), 0, rounded);
  return frame;
}
