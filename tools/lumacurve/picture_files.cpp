// Reading and writing picture files frame by frame.
#include "picture_files.h"

#include <memory>

#include "atomic_output.h"
#include "frame_conversion.h"
#include "image_io.h"
#include "proxy_scale.h"
#include "raw_frame.h"

namespace lumacurve {
namespace {

MediaFrame ReadPicture(const PictureFile& file, const PictureReading& reading) {
  MediaFrame frame;
  frame.number = file.number;
  if (IsRawPath(file.path)) {
    // rawSize is dereferenced unchecked: whoever builds the PictureReading must set it whenever a
    // file in the list is raw.
    hostkit::Frame raw = ReadRawFrame(file.path, reading.effectFormat, *reading.rawSize);
    if (reading.downsample) {
      raw = ScaleFrame(raw, ProxySize(FrameSize{raw.width(), raw.height()}, *reading.downsample));
    }
    frame.frame = std::move(raw);
    // The raw frame is read directly in the effect's format, so it needs no conversion and its
    // depth follows from that format. Alpha is reported as present whatever the samples hold.
    frame.depth = DepthOfFormat(reading.effectFormat);
    frame.hasAlpha = true;
    return frame;
  }
  ImageFrame image = ReadImage(file.path, reading.maxPixels);
  if (reading.downsample) {
    // Scaled as read, before the conversion to the effect's format. Unlike the raw branch, the
    // proxy size is worked out with the pixel limit.
    image.frame =
        ScaleFrame(image.frame,
                   LimitedProxySize(file.path, FrameSize{image.frame.width(), image.frame.height()},
                                    *reading.downsample, reading.maxPixels));
  }
  frame.frame = ConvertFrame(image.frame, reading.effectFormat);
  frame.depth = image.depth;
  frame.hasAlpha = image.hasAlpha;
  frame.grey = image.grey;
  frame.attributes = image.attributes;
  return frame;
}

}  // namespace

FrameSource MakePictureSource(std::vector<PictureFile> files, const PictureReading& reading) {
  // The list and the position are shared pointers because copying a std::function copies its
  // captures; copies of next thus go on from one common position. That position is not locked, so
  // calls to next must not overlap.
  auto list = std::make_shared<std::vector<PictureFile>>(std::move(files));
  auto next = std::make_shared<size_t>(0);
  FrameSource source;
  source.total = static_cast<int64_t>(list->size());
  source.next = [list, next, reading]() -> std::optional<MediaFrame> {
    if (*next == list->size()) return std::nullopt;
    const PictureFile file = (*list)[(*next)++];
    // Only the number is filled in here. The file is read when load is called, and load holds its
    // own copies of file and reading, so it still works after the source is gone.
    MediaFrame frame;
    frame.number = file.number;
    frame.load = [file, reading](MediaFrame& loaded) { loaded = ReadPicture(file, reading); };
    return frame;
  };
  return source;
}

FrameSink MakePictureSink(std::function<std::string(int64_t)> pathFor,
                          std::optional<SampleDepth> depth) {
  FrameSink sink;
  sink.write = [pathFor = std::move(pathFor), depth](MediaFrame& frame) {
    const std::string path = pathFor(frame.number);
    // The file is written under the temporary path and gets its final name by Commit(), so an
    // exception in between never reaches the commit.
    AtomicOutput output(path);
    if (IsRawPath(path)) {
      WriteRawFrame(output.temporaryPath(), path, frame.frame);
      output.Commit(RawFrameBytes(frame.frame));
      return;
    }
    {
      // The depth asked for, or else the one the frame was read with, is adjusted to what the path
      // can take. The same result must drive both the RGB conversion and the write, or samples and
      // declared depth would disagree.
      const SampleDepth written = WritableDepth(path, depth.value_or(frame.depth));
      WriteImage(output.temporaryPath(), path, ConvertFrame(frame.frame, RgbFormatFor(written)),
                 frame.hasAlpha, frame.grey, written, frame.attributes.get());
    }
    output.Commit();
  };
  // Every file is already committed in write, so nothing is left to do at the end.
  sink.finish = [] {};
  return sink;
}

}  // namespace lumacurve
