// Destination frames too large to stay in the caches are written with non-temporal stores: they
// go to memory in whole cache lines without first being read in, and they leave the caches to the
// source frame and the mask plane, which the pipeline reads again.
#pragma once

#include <cstddef>
#include <cstdint>

// Frames of 8-bit pixels from this size up are streamed: 3840 x 2160 and above. There streaming
// made the renders about a fifth faster (a tenth with the soften blur); a 1920 x 1080 frame
// (8 MB) may still be in the last-level cache for the host's next step, and ordinary stores
// measured as fast there. Frames of wider pixels are not streamed: through the staging chunk they
// measured no faster, or slower, at either size.
inline constexpr int64_t kStreamedPixelBytes = 4;
inline constexpr uint64_t kStreamedFrameBytes = uint64_t{24} << 20;

// Whether a destination frame of pixels of this size, spanning this many bytes, is streamed.
bool StreamsDestinationFrame(int64_t pixelBytes, uint64_t frameBytes);

// Copies bytes from source to destination, which are either apart or the same bytes. The aligned
// 16-byte blocks of the destination are written with non-temporal stores, the bytes before and
// after them with ordinary ones.
void StreamCopy(void* destination, const void* source, size_t bytes);

// Orders every non-temporal store made so far before the stores that follow, so that a host that
// learns of the finished frame afterwards, on any thread, sees all of it.
void FinishStreamCopies();
