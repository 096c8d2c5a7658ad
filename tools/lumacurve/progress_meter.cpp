// Drawing the progress line at most ten times a second, on standard error.
#include "progress_meter.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace lumacurve {
namespace {

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

std::string Clock(double seconds) {
  // Adding 0.5 rounds to the nearest whole second, so 59.6 prints as 1:00. Minutes do not carry
  // into hours: 3725 seconds print as 62:05.
  const auto whole = static_cast<int64_t>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(whole / 60),
                static_cast<long long>(whole % 60));
  return text;
}

}  // namespace

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

// lastDraw_ begins at the start time, so the first line appears after a tenth of a second, or
// sooner if the last frame is done by then.
ProgressMeter::ProgressMeter(std::optional<int64_t> total, bool live, bool summary,
                             std::chrono::steady_clock::time_point start)
    : total_(total), live_(live), summary_(summary), start_(start), lastDraw_(start) {}

// Ends a progress line left open when Finish was not reached, for instance because an exception
// unwound the run, so that later messages start on a line of their own.
ProgressMeter::~ProgressMeter() {
  if (drawn_) std::fputs("\n", stderr);
}

void ProgressMeter::FrameDone() {
  // The lock covers both the count and the drawing, so frames finished on different threads are
  // neither lost nor printed into each other. Draw takes no lock itself and relies on this one.
  const std::lock_guard<std::mutex> lock(mutex_);
  ++done_;
  const auto now = std::chrono::steady_clock::now();
  // The frame that reaches the total is drawn whatever the interval, so the line does not stop
  // short of the full count.
  if (live_ && (Seconds(now - lastDraw_) >= 0.1 || (total_ && done_ == *total_))) Draw(now);
}

void ProgressMeter::Draw(std::chrono::steady_clock::time_point now) {
  lastDraw_ = now;
  const double elapsed = Seconds(now - start_);
  const double fps = elapsed > 0 ? static_cast<double>(done_) / elapsed : 0;
  // An estimated total that proves short is dropped rather than shown exceeded.
  if (total_ && done_ > *total_) total_.reset();
  std::string line = "\r" + std::to_string(done_);
  if (total_) line += "/" + std::to_string(*total_);
  char rate[32];
  std::snprintf(rate, sizeof rate, " frames  %.1f fps", fps);
  line += rate;
  if (total_ && fps > 0) {
    // The remaining frames over the average rate since the start: 50 of 200 done at 10 fps leaves
    // 150 / 10 = 15 seconds, shown as 0:15.
    line += "  ETA " + Clock(static_cast<double>(*total_ - done_) / fps);
  }
  // Erases to the end of the line, since the carriage return only moves the cursor back and a
  // shorter line would leave the tail of the longer one before it.
  line += "\x1b[K";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressMeter::Finish() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (drawn_) {
    std::fputs("\n", stderr);
    // Cleared so that the destructor does not print a second newline.
    drawn_ = false;
  }
  if (!summary_) return;
  const double elapsed = Seconds(std::chrono::steady_clock::now() - start_);
  std::fprintf(stderr, "lumacurve: %lld frame%s in %.2f s (%.2f fps)\n",
               static_cast<long long>(done_), done_ == 1 ? "" : "s", elapsed,
               elapsed > 0 ? static_cast<double>(done_) / elapsed : 0.0);
}

}  // namespace lumacurve
