// Ctrl-C and SIGTERM during a render: the signal is noted, the render loop stops at the next
// frame, and the outputs in progress are removed by their owners as the stack unwinds.
#pragma once

#include <string>

namespace lumacurve {

// What a render stopped by a signal throws (a record of its own, so that no handler of
// ordinary failures takes it for one).
struct Interrupted {
  int signalNumber = 0;
  int ExitStatus() const { return 128 + signalNumber; }
  // "interrupted by Interrupt; the output in progress was removed"
  std::string Message() const;
};

// Installs the handlers (SIGINT, SIGTERM, SIGHUP, SIGQUIT) on behalf of the calling thread, the
// one that reads the input, and ignores SIGXFSZ and SIGPIPE, so that a file-size limit or a
// reader that went away makes writes fail with an error instead of killing the process.
void WatchForInterruption();

// While one lives, a signal is passed on to the thread that made it as well, so that a write of
// that thread's blocked on a pipe that stopped draining returns. One thread's at a time: standard
// output has one writer.
class WritesWatched {
 public:
  WritesWatched();
  ~WritesWatched();
  WritesWatched(const WritesWatched&) = delete;
  WritesWatched& operator=(const WritesWatched&) = delete;
};

// The signal received since WatchForInterruption, or 0.
int InterruptingSignal();

// Throws Interrupted once a signal was received.
void ThrowIfInterrupted();

}  // namespace lumacurve
