// Reading and writing standard input and output with plain read and write calls, so that a
// signal ends a wait for input and every short write is seen.
#include "raw_stream.h"

#include <hostkit/pixel_format.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "image_io.h"
#include "interruption.h"
#include "proxy_scale.h"

namespace lumacurve {
namespace {

// How long a wait for input goes without a look at the signals: one that lands between the look
// and the read would not interrupt the read, which could then wait for ever on a quiet pipe.
constexpr int kSignalLookMilliseconds = 100;

// Reads up to size bytes; fewer only at the end of the input.
size_t ReadFully(std::byte* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ThrowIfInterrupted();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, kSignalLookMilliseconds);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready < 0) {
      throw std::runtime_error(std::string("cannot read standard input: ") + std::strerror(errno));
    }
    const ssize_t got = read(STDIN_FILENO, data + done, size - done);
    if (got < 0 && errno == EINTR) {
      ThrowIfInterrupted();
      continue;
    }
    if (got < 0) {
      throw std::runtime_error(std::string("cannot read standard input: ") + std::strerror(errno));
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

// A write blocked on a reader that stopped reading returns to a signal (see WritesWatched), with
// what it wrote so far or with EINTR; the loop then looks at the signals before writing on.
void WriteFully(const std::byte* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ThrowIfInterrupted();
    const ssize_t put = write(STDOUT_FILENO, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      throw std::runtime_error(std::string("cannot write standard output: ") +
                               std::strerror(errno));
    }
    done += static_cast<size_t>(put);
  }
}

}  // namespace

bool IsStandardStream(const std::string& path) { return path == "-"; }

FrameSource MakeRawInputSource(uint32_t pixelFormat, FrameSize size,
                               std::optional<DownsampleFactors> downsample) {
  const uint64_t rowBytes = static_cast<uint64_t>(size.width) *
                            static_cast<uint64_t>(hostkit::BytesPerPixel(pixelFormat));
  if (rowBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    throw std::invalid_argument("--raw-size: a row of " + std::to_string(size.width) +
                                " pixels is too long for a 32-bit row pitch");
  }
  auto number = std::make_shared<int64_t>(0);
  FrameSource source;
  source.next = [pixelFormat, size, rowBytes, downsample, number]() -> std::optional<MediaFrame> {
    hostkit::Frame frame(pixelFormat, size.width, size.height);
    const uint64_t frameBytes = rowBytes * static_cast<uint64_t>(size.height);
    uint64_t got = 0;
    for (int32_t y = 0; y < size.height; ++y) {
      const size_t row = ReadFully(frame.Row(y), rowBytes);
      got += row;
      if (row < rowBytes) break;
    }
    if (got == 0) return std::nullopt;
    if (got < frameBytes) {
      throw std::runtime_error("standard input ended within frame " + std::to_string(*number) +
                               " (" + std::to_string(got) + " of its " +
                               std::to_string(frameBytes) + " bytes)");
    }
    MediaFrame media;
    media.number = (*number)++;
    media.frame = downsample ? ScaleFrame(frame, ProxySize(size, *downsample)) : std::move(frame);
    media.depth = DepthOfFormat(pixelFormat);
    media.hasAlpha = true;
    return media;
  };
  return source;
}

// A reader that went away is reported as a failed write: WatchForInterruption ignores SIGPIPE.
FrameSink MakeRawOutputSink() {
  FrameSink sink;
  sink.write = [](MediaFrame& media) {
    const hostkit::Frame& frame = media.frame;
    const WritesWatched watched;
    for (int32_t y = 0; y < frame.height(); ++y) WriteFully(frame.Row(y), frame.rowDataBytes());
  };
  sink.finish = [] {};
  return sink;
}

}  // namespace lumacurve
