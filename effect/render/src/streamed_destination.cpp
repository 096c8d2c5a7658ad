// Non-temporal copies with SSE2's streaming store, which every x86-64 processor has; other
// processors copy with ordinary stores.
#include "streamed_destination.h"

#include <cstring>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

// Decides by pixel and frame size whether to stream, and copies with stores that bypass the
// caches. Those stores are weakly ordered, so a thread calls FinishStreamCopies after its last
// StreamCopy and before announcing the frame.
bool StreamsDestinationFrame(int64_t pixelBytes, uint64_t frameBytes) {
  return pixelBytes == kStreamedPixelBytes && frameBytes >= kStreamedFrameBytes;
}

void StreamCopy(void* destination, const void* source, size_t bytes) {
#if defined(__x86_64__)
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  constexpr uintptr_t kBlock = 16;
  // Bytes up to the next 16-byte boundary, which the streaming store requires: an address ending
  // in hex 5 gives 11, and the outer mask turns 16 into 0.
  size_t head = static_cast<size_t>((kBlock - (reinterpret_cast<uintptr_t>(to) & (kBlock - 1))) &
                                    (kBlock - 1));
  if (head > bytes) head = bytes;
  std::memmove(to, from, head);
  to += head;
  from += head;
  bytes -= head;
  for (; bytes >= kBlock; bytes -= kBlock, to += kBlock, from += kBlock) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
  }
  std::memmove(to, from, bytes);
#else
  std::memmove(destination, source, bytes);
#endif
}

void FinishStreamCopies() {
#if defined(__x86_64__)
  _mm_sfence();
#endif
}
