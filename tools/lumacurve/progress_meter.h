// The progress line of a batch render (frames done of the total, frames per second, time left),
// redrawn in place on a terminal, and the summary line at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace lumacurve {

class ProgressMeter {
 public:
  // live: draw the progress line (standard error is a terminal and not --quiet); summary: print
  // the summary at Finish; times count from start.
  ProgressMeter(std::optional<int64_t> total, bool live, bool summary,
                std::chrono::steady_clock::time_point start);
  // Ends a progress line that is still drawn, so that an error message starts on its own line.
  ~ProgressMeter();
  ProgressMeter(const ProgressMeter&) = delete;
  ProgressMeter& operator=(const ProgressMeter&) = delete;

  void FrameDone();
  void Finish();

 private:
  void Draw(std::chrono::steady_clock::time_point now);

  std::mutex mutex_;
  std::optional<int64_t> total_;
  bool live_;
  bool summary_;
  bool drawn_ = false;
  int64_t done_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

// True when standard error is a terminal.
bool StandardErrorIsTerminal();

}  // namespace lumacurve
