// A bounded pipeline: at most jobs + 2 frames are between reading and writing. A frame whose
// reading was deferred (a picture file) is read by the thread that renders it; a sink whose
// frames are separate files is written by the rendering threads too, otherwise by one writer in
// source order.
//
// Failures are settled as one thread would meet them: the failure of the lowest frame wins, the
// frames before it are still finished and none after it is started, so the error reported and
// the frames completed do not depend on the number of threads or on their timing.
#include "render_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "interruption.h"

namespace lumacurve {
namespace {

constexpr int64_t kNoFailure = std::numeric_limits<int64_t>::max();

struct PipelineState {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<int64_t, MediaFrame>> toRender;
  std::map<int64_t, MediaFrame> toWrite;
  int64_t read = 0;
  int64_t inFlight = 0;
  bool readingDone = false;
  int64_t failedAt = kNoFailure;
  std::exception_ptr failure;

  void Fail(int64_t index, std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (index < failedAt) {
      failedAt = index;
      failure = std::move(error);
    }
    changed.notify_all();
  }
};

// A frame taken off a sink, written or not, frees its place for the reader.
void FrameLeft(PipelineState& state) {
  const std::lock_guard<std::mutex> lock(state.mutex);
  --state.inFlight;
  state.changed.notify_all();
}

void WriteFrame(FrameSink& sink, MediaFrame& frame, const std::function<void()>& written) {
  ThrowIfInterrupted();
  sink.write(frame);
  written();
}

void RenderWorker(PipelineState& state, const RenderFrame& render, FrameSink& sink,
                  const std::function<void()>& written) {
  for (;;) {
    std::pair<int64_t, MediaFrame> item;
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      state.changed.wait(lock, [&] {
        return state.failedAt != kNoFailure || !state.toRender.empty() || state.readingDone;
      });
      // Frames are queued in source order, so once the first is past a failure all are.
      if (state.toRender.empty() || state.toRender.front().first >= state.failedAt) return;
      item = std::move(state.toRender.front());
      state.toRender.pop_front();
    }
    try {
      ThrowIfInterrupted();
      LoadFrame(item.second);
      render(item.second);
      if (sink.independent) WriteFrame(sink, item.second, written);
    } catch (...) {
      state.Fail(item.first, std::current_exception());
      FrameLeft(state);
      continue;
    }
    if (sink.independent) {
      FrameLeft(state);
      continue;
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.toWrite.emplace(item.first, std::move(item.second));
    state.changed.notify_all();
  }
}

void OrderedWriter(PipelineState& state, FrameSink& sink, const std::function<void()>& written) {
  for (int64_t next = 0;; ++next) {
    MediaFrame frame;
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      state.changed.wait(lock, [&] {
        return next >= state.failedAt || state.toWrite.count(next) > 0 ||
               (state.readingDone && next == state.read);
      });
      if (next >= state.failedAt) return;
      const auto found = state.toWrite.find(next);
      if (found == state.toWrite.end()) return;
      frame = std::move(found->second);
      state.toWrite.erase(found);
    }
    try {
      WriteFrame(sink, frame, written);
    } catch (...) {
      state.Fail(next, std::current_exception());
      return;
    }
    FrameLeft(state);
  }
}

void ReadFrames(PipelineState& state, FrameSource& source, int64_t capacity) {
  for (;;) {
    int64_t index = 0;
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      state.changed.wait(lock,
                         [&] { return state.failedAt != kNoFailure || state.inFlight < capacity; });
      if (state.failedAt != kNoFailure) return;
      index = state.read;
    }
    std::optional<MediaFrame> frame;
    try {
      frame = source.next();
      // The source's end stops nothing: the frames in hand are finished.
      if (frame) ThrowIfInterrupted();
    } catch (...) {
      state.Fail(index, std::current_exception());
      return;
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (!frame) {
      state.readingDone = true;
      state.changed.notify_all();
      return;
    }
    state.toRender.emplace_back(state.read++, std::move(*frame));
    ++state.inFlight;
    state.changed.notify_all();
  }
}

}  // namespace

void RunPipeline(FrameSource& source, FrameSink& sink, const RenderFrame& render, int jobs,
                 const std::function<void()>& frameWritten) {
  PipelineState state;
  // No more workers than frames: a thread of its own for each would only cost its stack.
  int64_t workers = jobs < 1 ? 1 : jobs;
  if (source.total && *source.total > 0) workers = std::min(workers, *source.total);
  std::vector<std::jthread> threads;
  threads.reserve(static_cast<size_t>(workers) + 1);
  try {
    for (int64_t i = 0; i < workers; ++i) {
      threads.emplace_back([&state, &render, &sink, &frameWritten] {
        RenderWorker(state, render, sink, frameWritten);
      });
    }
    if (!sink.independent) {
      threads.emplace_back(
          [&state, &sink, &frameWritten] { OrderedWriter(state, sink, frameWritten); });
    }
  } catch (const std::system_error& error) {
    // The threads already started wait for frames that will never come: they are told to stop
    // before they are joined, or the join would wait for ever.
    const size_t started = threads.size();
    state.Fail(0, std::current_exception());
    threads.clear();
    throw std::runtime_error("-j " + std::to_string(jobs) + ": only " + std::to_string(started) +
                             " threads could be started (" + error.what() + ")");
  }
  ReadFrames(state, source, workers + 2);
  threads.clear();
  if (state.failure) std::rethrow_exception(state.failure);
  // Frames that a sink writes each on its own are in place once written, so a signal that came
  // after the last was read stops nothing; a sink that finishes the output stops before that.
  if (!sink.independent) ThrowIfInterrupted();
  sink.finish();
}

}  // namespace lumacurve
