// Single pictures and numbered sequences of them (image files or raw frames) as a frame source
// and a frame sink; every output file is written on its own, atomically.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame_stream.h"
#include "option_values.h"

namespace lumacurve {

struct PictureFile {
  int64_t number = 0;
  std::string path;
};

// How files are read: raw frames need their size and format; scaled to the proxy when
// downsample is given.
struct PictureReading {
  uint32_t effectFormat = 0;
  std::optional<FrameSize> rawSize;
  std::optional<DownsampleFactors> downsample;
  uint64_t maxPixels = 0;  // pictures above it are refused before they are read
};

FrameSource MakePictureSource(std::vector<PictureFile> files, const PictureReading& reading);

// Writes each frame to pathFor(frame number): an image in depth (else the depth it was read
// with), or a raw frame for a ".raw" name.
FrameSink MakePictureSink(std::function<std::string(int64_t)> pathFor,
                          std::optional<SampleDepth> depth);

}  // namespace lumacurve
