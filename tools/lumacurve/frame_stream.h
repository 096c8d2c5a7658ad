// The one interface between the render loop and the media: a source hands out frames in the
// effect's pixel format, a sink takes the rendered frames back.
#pragma once

#include <hostkit/frame.h>
#include <vxfx/vxfx_suites.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "option_values.h"

namespace lumacurve {

struct PictureAttributes;

struct MediaFrame {
  int64_t number = 0;  // the frame number keyframes and output patterns use
  hostkit::Frame frame{VX_PIXEL_FORMAT_BGRA_8U, 0, 0};
  // What a picture file was stored with, so that an image sink can write it back in kind.
  SampleDepth depth = SampleDepth::Float;
  bool hasAlpha = false;
  bool grey = false;  // a picture file stored with one colour channel
  // What a picture file said of its picture beyond the pixels, for a picture written from it.
  std::shared_ptr<const PictureAttributes> attributes;
  // A video frame's presentation time and duration in its stream's time base.
  std::optional<int64_t> timestamp;
  int64_t duration = 0;
  // Set by sources whose frames can be read independently (picture files): the reading itself,
  // left to whichever thread renders the frame, so that several pictures are read at once.
  std::function<void(MediaFrame&)> load;
};

// Runs a frame's deferred reading, if it has one.
inline void LoadFrame(MediaFrame& frame) {
  if (!frame.load) return;
  const std::function<void(MediaFrame&)> load = std::move(frame.load);
  frame.load = nullptr;
  load(frame);
}

// next() gives the following frame, or nothing at the end; it is called from one thread at a
// time. total is the number of frames when it is known or can be estimated beforehand.
struct FrameSource {
  std::function<std::optional<MediaFrame>()> next;
  std::optional<int64_t> total;
};

// write() receives every rendered frame in source order, from one thread at a time; finish()
// completes the output once every frame was written. Destroying a sink that was not finished
// leaves no output behind. An independent sink writes each frame on its own (a file per frame):
// its write() is called from several threads at once, in any order.
struct FrameSink {
  std::function<void(MediaFrame&)> write;
  std::function<void()> finish;
  bool independent = false;
};

}  // namespace lumacurve
