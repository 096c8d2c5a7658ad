// Signal handlers that only record the signal; everything else happens in the render loop.
#include "interruption.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

namespace lumacurve {
namespace {

// Set from a signal handler, hence a lock-free atomic at namespace scope.
std::atomic<int> g_signal{0};
// The thread that reads the input; set once before the handlers are installed.
pthread_t g_readingThread;
// The kernel's id of the thread writing standard output while it writes, or 0. The signal goes
// to it by that id, which the kernel answers with an error once the thread is gone, where a
// pthread_t of a thread that ended may not be used at all.
std::atomic<pid_t> g_writingThread{0};

// A signal that lands on another thread (a renderer, a codec's worker) is passed on to the
// reading thread, so that a read blocked on a pipe returns there, and to a thread writing
// standard output, whose reader may have stopped reading.
extern "C" void NoteSignal(int signalNumber) {
  g_signal.store(signalNumber);
  if (!pthread_equal(pthread_self(), g_readingThread)) pthread_kill(g_readingThread, signalNumber);
  const pid_t writer = g_writingThread.load();
  if (writer != 0 && writer != gettid()) syscall(SYS_tgkill, getpid(), writer, signalNumber);
}

}  // namespace

std::string Interrupted::Message() const {
  return std::string("interrupted by ") + strsignal(signalNumber) +
         "; the output in progress was removed";
}

void WatchForInterruption() {
  g_readingThread = pthread_self();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read blocked on a pipe returns, so that the loop sees the signal.
  action.sa_flags = 0;
  // A closed terminal or session (hang-up) and Ctrl-\ end a render as Ctrl-C does.
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    sigaction(signalNumber, &action, nullptr);
  }
  signal(SIGXFSZ, SIG_IGN);
  // A reader of standard output or error that went away makes a failed write, not a silent end
  // that would leave the output in progress behind.
  signal(SIGPIPE, SIG_IGN);
}

WritesWatched::WritesWatched() { g_writingThread.store(gettid()); }

WritesWatched::~WritesWatched() { g_writingThread.store(0); }

int InterruptingSignal() { return g_signal.load(); }

void ThrowIfInterrupted() {
  const int signalNumber = g_signal.load();
  if (signalNumber != 0) throw Interrupted{signalNumber};
}

}  // namespace lumacurve
