// A video file written with libavcodec and libavformat under a temporary name: the rendered
// frames encoded, the other streams of a video input copied packet for packet, renamed into
// place only once the trailer and the file are closed without an error.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "atomic_output.h"
#include "av_owners.h"
#include "frame_stream.h"
#include "video_conversion.h"
#include "video_input.h"

namespace lumacurve {

struct VideoEncoding {
  std::optional<std::string> codec;        // an encoder's name; else chosen by the extension
  std::optional<std::string> pixelFormat;  // an FFmpeg pixel format name
  std::optional<double> quality;           // a fixed quantiser scale, as ffmpeg's -q:v
  std::optional<double> crf;               // a constant rate factor, for encoders that have one
};

// What the frames handed to the output are. picture carries the size of the rendered frames,
// the tags to write and, as pixelFormat, the format whose depth and chroma the encoder's format
// should keep.
struct VideoStreamFacts {
  VideoPicture picture;
  AVRational timeBase{1, 25};
  AVRational frameRate{25, 1};
};

// True when the name's extension belongs to a video container (not a still-image format).
bool IsVideoPath(const std::string& path);

class VideoOutput {
 public:
  // Chooses and opens the encoder, creates the streams and writes the header, so that an
  // encoder or container the libraries lack is reported before anything is rendered. With
  // copyFrom, every other stream of that input is copied into the output. Throws
  // std::runtime_error naming the file, the codec or the stream at fault.
  VideoOutput(const std::string& path, const VideoEncoding& encoding, const VideoStreamFacts& facts,
              uint32_t effectFormat, const VideoInput* copyFrom,
              std::shared_ptr<CopiedPackets> copied);

  void Write(const MediaFrame& frame);
  // Flushes the encoder and the copied packets, writes the trailer, closes and renames.
  void Finish();

 private:
  void WriteHeader();
  // The frame's presentation time in the encoder's time base.
  int64_t EncoderTimestamp(const MediaFrame& frame);
  void WritePackets();
  void WriteCopiedPackets();
  void Check(int result, const std::string& doing) const;

  AtomicOutput file_;
  AvOutputPtr container_;
  AvCodecContextPtr encoder_;
  AvPacketPtr packet_;
  AVStream* stream_ = nullptr;
  std::unique_ptr<EffectToVideo> converter_;
  VideoPicture target_;
  std::vector<int> streamMap_;               // input stream index to output index, or -1
  std::vector<AVRational> copiedTimeBases_;  // per input stream
  std::shared_ptr<CopiedPackets> copied_;
  std::map<int64_t, int64_t> durations_;  // frame time stamp to duration, until encoded
  AVRational sourceTimeBase_{1, 25};      // the frames' time stamps and durations
  bool countsFrames_ = false;             // the encoder's time base is one frame of the rate
  std::optional<int64_t> firstTimestamp_;
  int64_t firstPts_ = 0;
  std::optional<int64_t> lastPts_;
  int64_t lastDuration_ = 0;  // the source's duration of the frame at lastPts_
  bool warnedMoved_ = false;
  bool alphaLeftOut_ = false;  // said so once, for the whole video
};

FrameSink MakeVideoSink(std::shared_ptr<VideoOutput> output);

}  // namespace lumacurve
