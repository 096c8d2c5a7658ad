// The render loop, whatever the media: frames are read on the calling thread and rendered on N
// worker threads; a stream or video is written on one more thread in source order, so that
// decoding, rendering and encoding overlap while the output stays byte for byte what one thread
// would write. Picture files are read and written by the rendering threads, several at once.
#pragma once

#include <functional>

#include "frame_stream.h"

namespace lumacurve {

// Renders a frame in place (its picture replaced by the effect's output). Called on several
// threads at once for different frames.
using RenderFrame = std::function<void(MediaFrame& frame)>;

// Runs source through render into sink with `jobs` rendering threads (at least 1), then
// finishes the sink; frameWritten is called after every frame the sink took, from any thread. A
// failure stops the frames after it and is rethrown here once the frames before it are done;
// of several, the lowest frame's is, as with one thread. A signal throws Interrupted. The sink
// is finished only when every frame was written.
void RunPipeline(FrameSource& source, FrameSink& sink, const RenderFrame& render, int jobs,
                 const std::function<void()>& frameWritten);

}  // namespace lumacurve
