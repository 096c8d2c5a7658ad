// A bounded, ordered pipeline: at most jobs + 2 frames are between reading and writing, one
// read ahead and one waiting to be written besides those being rendered. A frame whose reading
// was deferred (a picture file) is read by the thread that renders it.
#include "render_pipeline.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "interruption.h"

namespace lumacurve {
namespace {

struct PipelineState {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<int64_t, MediaFrame>> toRender;
  std::map<int64_t, MediaFrame> toWrite;
  int64_t read = 0;
  int64_t inFlight = 0;
  bool readingDone = false;
  bool stopped = false;
  std::exception_ptr failure;

  void Fail(std::exception_ptr error) {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!failure) failure = std::move(error);
    stopped = true;
    changed.notify_all();
  }
};

void RenderWorker(PipelineState& state, const RenderFrame& render) {
  for (;;) {
    std::pair<int64_t, MediaFrame> item;
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      state.changed.wait(
          lock, [&] { return state.stopped || !state.toRender.empty() || state.readingDone; });
      if (state.stopped || state.toRender.empty()) return;
      item = std::move(state.toRender.front());
      state.toRender.pop_front();
    }
    try {
      LoadFrame(item.second);
      render(item.second);
    } catch (...) {
      state.Fail(std::current_exception());
      return;
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.toWrite.emplace(item.first, std::move(item.second));
    state.changed.notify_all();
  }
}

void WriteWorker(PipelineState& state, FrameSink& sink, const std::function<void()>& written) {
  for (int64_t next = 0;; ++next) {
    MediaFrame frame;
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      state.changed.wait(lock, [&] {
        return state.stopped || state.toWrite.count(next) > 0 ||
               (state.readingDone && next == state.read);
      });
      if (state.stopped) return;
      const auto found = state.toWrite.find(next);
      if (found == state.toWrite.end()) return;
      frame = std::move(found->second);
      state.toWrite.erase(found);
    }
    try {
      ThrowIfInterrupted();
      sink.write(frame);
      written();
    } catch (...) {
      state.Fail(std::current_exception());
      return;
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    --state.inFlight;
    state.changed.notify_all();
  }
}

void ReadFrames(PipelineState& state, FrameSource& source, int64_t capacity) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(state.mutex);
      state.changed.wait(lock, [&] { return state.stopped || state.inFlight < capacity; });
      if (state.stopped) return;
    }
    std::optional<MediaFrame> frame;
    try {
      ThrowIfInterrupted();
      frame = source.next();
    } catch (...) {
      state.Fail(std::current_exception());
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
  const int workers = jobs < 1 ? 1 : jobs;
  std::vector<std::jthread> threads;
  threads.reserve(static_cast<size_t>(workers) + 1);
  for (int i = 0; i < workers; ++i) {
    threads.emplace_back([&state, &render] { RenderWorker(state, render); });
  }
  threads.emplace_back([&state, &sink, &frameWritten] { WriteWorker(state, sink, frameWritten); });
  ReadFrames(state, source, static_cast<int64_t>(workers) + 2);
  threads.clear();
  if (state.failure) std::rethrow_exception(state.failure);
  ThrowIfInterrupted();
  sink.finish();
}

}  // namespace lumacurve
