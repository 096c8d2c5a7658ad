// A video file read with libavformat and libavcodec: the frames of its main video stream
// decoded in order, and the packets of every other stream handed on untouched for copying.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "av_owners.h"
#include "frame_stream.h"
#include "option_values.h"
#include "video_conversion.h"

namespace lumacurve {

// Packets on their way from the demuxer to the muxer, in demuxing order.
struct CopiedPackets {
  std::mutex mutex;
  std::deque<AvPacketPtr> packets;
};

class VideoInput {
 public:
  // Opens the file and its video decoder. Throws std::runtime_error naming the file.
  // Refuses a path that is not a regular file, and a video stream of more than maxPixels pixels
  // a frame, before anything is decoded.
  VideoInput(std::string path, uint64_t maxPixels);

  const std::string& path() const { return path_; }
  const VideoPicture& picture() const { return picture_; }
  const AVFormatContext& container() const { return *format_; }
  int videoStream() const { return videoStream_; }
  AVRational timeBase() const;
  // The stream's frame rate (its average, else its base rate, else 25).
  AVRational frameRate() const;
  // The number of frames the container declares, else the one its duration implies; for the
  // progress line only.
  std::optional<int64_t> expectedFrames() const;

  // What the first decoded picture says of the display it was mastered for and of its light
  // levels (HDR10 metadata, which HEVC and AV1 carry in their pictures rather than in the
  // container), as stream side data for an output; empty before a picture is decoded.
  const std::vector<std::pair<AVPacketSideDataType, std::vector<uint8_t>>>& displaySideData()
      const {
    return displaySideData_;
  }

  // From now on the packets of every stream but the video stream go to packets.
  void CopyOtherStreamsTo(std::shared_ptr<CopiedPackets> packets);

  // The next decoded picture, or null at the end. Throws std::runtime_error naming the file
  // and the frame that could not be read or decoded, Interrupted on a signal. At the end, warns
  // on standard error of frames the decoder had to patch up and of a file that ends well short
  // of what its header declares: both are signs of a damaged file that still decodes.
  AvFramePtr NextPicture();

 private:
  void WarnAboutDamage() const;
  // A decoded frame in the stream's pixel format as picture() gives it: a palette's colours
  // expanded, an opaque alpha plane added to a VP9 frame decoded before its alpha arrived.
  AvFramePtr InStreamFormat(AvFramePtr decoded) const;
  void KeepDisplaySideData(const AVFrame& frame);
  // Where the video stream ends, in seconds, when the file says it.
  std::optional<double> VideoEnd() const;

  std::string path_;
  AvInputPtr format_;
  AvCodecContextPtr decoder_;
  AvPacketPtr packet_;
  int videoStream_ = -1;
  int64_t decoded_ = 0;
  std::vector<std::pair<AVPacketSideDataType, std::vector<uint8_t>>> displaySideData_;
  std::optional<int64_t> reachedEnd_;  // the end of the latest frame decoded, in the stream's time
  int64_t damaged_ = 0;                // frames decoded with errors concealed
  int64_t firstDamaged_ = 0;           // the first of them
  int64_t decoderErrorsBefore_ = 0;    // errors decoders had reported before this input
  bool draining_ = false;
  VideoPicture picture_;
  std::shared_ptr<CopiedPackets> copied_;
};

// Which frames of a video to render: the listed ones (ascending), or every frame when the list
// is empty. Listed frames beyond the video's end are an error unless skipped. Frames whose
// output is written already (written, for --resume) are decoded but not rendered.
struct VideoFramePick {
  std::vector<int64_t> frames;
  bool skipMissing = false;
  std::function<bool(int64_t)> written;
};

// The video input's pictures as effect frames of effectFormat at size (the stream's own, or a
// proxy size), numbered from 0; only the picked ones, and decoding stops after the last of them.
FrameSource MakeVideoSource(std::shared_ptr<VideoInput> input, uint32_t effectFormat,
                            FrameSize size, VideoFramePick pick = {});

}  // namespace lumacurve
