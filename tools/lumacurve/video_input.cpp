// Demuxing and decoding; a signal interrupts a blocked read through libavformat's callback.
#include "video_input.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "error_capture.h"
#include "input_checks.h"
#include "interruption.h"

namespace lumacurve {
namespace {

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

std::runtime_error InputFailure(const std::string& path, const std::string& why) {
  return std::runtime_error("cannot read video \"" + path + "\": " + why);
}

int InterruptCallback(void*) { return InterruptingSignal() != 0 ? 1 : 0; }

// Errors decoders report but get past (an FFV1 slice whose checksum fails is patched up from the
// frame before, without a mark on the frame): counted for the warning at the end, the messages
// themselves kept off standard error. The libraries have one log for the whole process.
std::atomic<int64_t> decoderErrors{0};

void CountDecoderErrors(void* item, int level, const char*, va_list) {
  if (level > AV_LOG_ERROR || item == nullptr) return;
  const AVClass* itemClass = *static_cast<const AVClass* const*>(item);
  if (itemClass == nullptr) return;
  const AVClassCategory category =
      itemClass->get_category != nullptr ? itemClass->get_category(item) : itemClass->category;
  if (category == AV_CLASS_CATEGORY_DECODER) ++decoderErrors;
}

// VP9 keeps alpha in a second stream beside the picture (Matroska's block additions), which
// FFmpeg's own decoder ignores; libvpx's decoder reads it, for 8-bit 4:2:0 alone.
bool HasVp9Alpha(const AVStream& stream) {
  const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "alpha_mode", nullptr, 0);
  return stream.codecpar->codec_id == AV_CODEC_ID_VP9 && tag != nullptr &&
         std::strcmp(tag->value, "1") == 0;
}

const AVCodec* Vp9AlphaDecoder(const std::string& path, const AVStream& stream) {
  const AVCodec* libvpx = avcodec_find_decoder_by_name("libvpx-vp9");
  std::string missing;
  if (libvpx == nullptr) {
    missing = "needs the libvpx-vp9 decoder, which this build of FFmpeg's libraries lacks";
  } else if (stream.codecpar->format != AV_PIX_FMT_YUV420P) {
    missing = "is decoded only beside 8-bit 4:2:0 video";
  }
  if (missing.empty()) return libvpx;
  StandardErrorLine() << "lumacurve: warning: \"" << path << "\": its VP9 alpha " << missing
                      << ": the video is read without alpha\n";
  return nullptr;
}

// The palette's colours themselves, sample by sample: a palette entry is B, G, R and A in a
// native-endian word, alpha in its top byte.
void ExpandPalette(const AVFrame& indexed, AVFrame& bgra) {
  const auto* palette = reinterpret_cast<const uint32_t*>(indexed.data[1]);
  for (int y = 0; y < indexed.height; ++y) {
    const uint8_t* index = indexed.data[0] + static_cast<ptrdiff_t>(y) * indexed.linesize[0];
    uint8_t* pixel = bgra.data[0] + static_cast<ptrdiff_t>(y) * bgra.linesize[0];
    for (int x = 0; x < indexed.width; ++x, pixel += 4) {
      const uint32_t colour = palette[index[x]];
      pixel[0] = static_cast<uint8_t>(colour);
      pixel[1] = static_cast<uint8_t>(colour >> 8);
      pixel[2] = static_cast<uint8_t>(colour >> 16);
      pixel[3] = static_cast<uint8_t>(colour >> 24);
    }
  }
}

// A VP9 frame decoded before any alpha arrived comes without an alpha plane: opaque.
void AddOpaqueAlpha(const AVFrame& yuv, AVFrame& yuva) {
  av_image_copy(yuva.data, yuva.linesize, const_cast<const uint8_t**>(yuv.data), yuv.linesize,
                AV_PIX_FMT_YUV420P, yuv.width, yuv.height);
  for (int y = 0; y < yuva.height; ++y) {
    std::memset(yuva.data[3] + static_cast<ptrdiff_t>(y) * yuva.linesize[3], 0xff,
                static_cast<size_t>(yuva.width));
  }
}

}  // namespace

VideoInput::VideoInput(std::string path, uint64_t maxPixels)
    : path_(std::move(path)), packet_(NewAvPacket()) {
  CheckRegularFile(path_, "video");
  av_log_set_callback(CountDecoderErrors);
  decoderErrorsBefore_ = decoderErrors.load();
  AVFormatContext* raw = avformat_alloc_context();
  if (raw == nullptr) throw std::bad_alloc();
  raw->interrupt_callback.callback = InterruptCallback;
  int result = avformat_open_input(&raw, path_.c_str(), nullptr, nullptr);
  if (result < 0) throw InputFailure(path_, AvErrorText(result));
  format_.reset(raw);
  result = avformat_find_stream_info(format_.get(), nullptr);
  if (result < 0) throw InputFailure(path_, AvErrorText(result));
  videoStream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (videoStream_ < 0) throw InputFailure(path_, "it holds no video stream");
  const AVStream* stream = format_->streams[videoStream_];
  const AVCodec* codec = HasVp9Alpha(*stream) ? Vp9AlphaDecoder(path_, *stream) : nullptr;
  const bool vp9Alpha = codec != nullptr;
  if (codec == nullptr) codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (codec == nullptr) {
    throw InputFailure(
        path_, std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
  }
  decoder_.reset(avcodec_alloc_context3(codec));
  if (!decoder_) throw std::bad_alloc();
  result = avcodec_parameters_to_context(decoder_.get(), stream->codecpar);
  if (result < 0) throw InputFailure(path_, AvErrorText(result));
  decoder_->pkt_timebase = stream->time_base;
  decoder_->thread_count = 0;
  result = avcodec_open2(decoder_.get(), codec, nullptr);
  if (result < 0) throw InputFailure(path_, "cannot open its decoder: " + AvErrorText(result));
  if (decoder_->pix_fmt == AV_PIX_FMT_NONE || decoder_->width <= 0 || decoder_->height <= 0) {
    throw InputFailure(path_, "the video stream's picture size or format is unknown");
  }
  CheckDeclaredPixels(path_, decoder_->width, decoder_->height, maxPixels);
  picture_.pixelFormat = decoder_->pix_fmt;
  // libvpx's decoder names its format only once it has decoded a frame.
  if (vp9Alpha) picture_.pixelFormat = AV_PIX_FMT_YUVA420P;
  // libswscale rounds palette colours on their way through its RGB stages; expanded here, they go
  // on as the 8-bit RGB they are.
  if (picture_.pixelFormat == AV_PIX_FMT_PAL8) picture_.pixelFormat = AV_PIX_FMT_BGRA;
  picture_.width = decoder_->width;
  picture_.height = decoder_->height;
  picture_.matrix = decoder_->colorspace;
  picture_.range = decoder_->color_range;
  // The JPEG-range formats say their range by their name alone; the tag keeps it once the output
  // is in a format that does not.
  if (picture_.range == AVCOL_RANGE_UNSPECIFIED &&
      std::string(av_get_pix_fmt_name(picture_.pixelFormat)).rfind("yuvj", 0) == 0) {
    picture_.range = AVCOL_RANGE_JPEG;
  }
  picture_.primaries = decoder_->color_primaries;
  picture_.transfer = decoder_->color_trc;
  picture_.chromaLocation = decoder_->chroma_sample_location;
  picture_.fieldOrder = stream->codecpar->field_order;
  picture_.sampleAspect = stream->sample_aspect_ratio.num != 0 ? stream->sample_aspect_ratio
                                                               : decoder_->sample_aspect_ratio;
}

AVRational VideoInput::timeBase() const { return format_->streams[videoStream_]->time_base; }

AVRational VideoInput::frameRate() const {
  const AVStream* stream = format_->streams[videoStream_];
  if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
    return stream->avg_frame_rate;
  }
  if (stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0) return stream->r_frame_rate;
  return AVRational{25, 1};
}

std::optional<int64_t> VideoInput::expectedFrames() const {
  const AVStream* stream = format_->streams[videoStream_];
  if (stream->nb_frames > 0) return stream->nb_frames;
  // Containers such as Matroska declare no count: the duration times the frame rate.
  double seconds = 0;
  if (stream->duration > 0) {
    seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  } else if (format_->duration > 0) {
    seconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
  }
  const auto frames = static_cast<int64_t>(seconds * av_q2d(frameRate()) + 0.5);
  if (frames > 0) return frames;
  return std::nullopt;
}

void VideoInput::WarnAboutDamage() const {
  if (damaged_ > 0) {
    StandardErrorLine()
        << "lumacurve: warning: \"" << path_ << "\": " << damaged_ << " frame"
        << (damaged_ == 1 ? "" : "s") << " (the first is frame " << firstDamaged_
        << ") decoded with errors the decoder covered up; the file may be damaged\n";
  } else if (const int64_t errors = decoderErrors.load() - decoderErrorsBefore_; errors > 0) {
    StandardErrorLine() << "lumacurve: warning: \"" << path_ << "\": the decoder met " << errors
                        << " error" << (errors == 1 ? "" : "s")
                        << " it got past and covered up; the file may be damaged\n";
  }
  // Where the decoded video ended against where the stream says it ends: time rather than a
  // count, since an edit list leaves frames of the count out and a variable rate gives frames of
  // any length. A frame and a half is left for rounding. The count alone where there is no time
  // to compare.
  const AVStream* stream = format_->streams[videoStream_];
  const std::optional<double> declaredEnd = VideoEnd();
  if (declaredEnd && reachedEnd_) {
    const double reached = static_cast<double>(*reachedEnd_) * av_q2d(stream->time_base);
    const double frame = 1.0 / av_q2d(frameRate());
    if (reached + 1.5 * frame < *declaredEnd) {
      StandardErrorLine() << "lumacurve: warning: \"" << path_ << "\" ended after " << decoded_
                          << " frames, at " << FormatSeconds(reached)
                          << " s, where its header says the video lasts until "
                          << FormatSeconds(*declaredEnd) << " s; the file may be cut short\n";
    }
    return;
  }
  if (stream->nb_frames > 0 && decoded_ < stream->nb_frames) {
    StandardErrorLine() << "lumacurve: warning: \"" << path_ << "\" ended after " << decoded_
                        << " frames, where its header declares " << stream->nb_frames
                        << "; the file may be cut short\n";
  }
}

std::optional<double> VideoInput::VideoEnd() const {
  const AVStream* stream = format_->streams[videoStream_];
  double start = 0;
  if (stream->start_time != AV_NOPTS_VALUE && stream->start_time > 0) {
    start = static_cast<double>(stream->start_time) * av_q2d(stream->time_base);
  }
  if (stream->duration > 0) {
    return start + static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  }
  // Matroska keeps each track's duration in a tag, "HH:MM:SS.fraction".
  const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "DURATION", nullptr, 0);
  if (tag == nullptr) return std::nullopt;
  int hours = 0;
  int minutes = 0;
  double secondsPart = 0;
  if (std::sscanf(tag->value, "%d:%d:%lf", &hours, &minutes, &secondsPart) != 3) {
    return std::nullopt;
  }
  // FFmpeg's Matroska writer records there where the track ends, not how long it lasts (a
  // writer that records the length says less: a track that starts late then seems to end early,
  // which warns of nothing).
  const double end = hours * 3600.0 + minutes * 60.0 + secondsPart;
  if (end <= 0) return std::nullopt;
  return end;
}

void VideoInput::CopyOtherStreamsTo(std::shared_ptr<CopiedPackets> packets) {
  copied_ = std::move(packets);
}

AvFramePtr VideoInput::NextPicture() {
  AvFramePtr frame = NewAvFrame();
  for (;;) {
    ThrowIfInterrupted();
    int result = avcodec_receive_frame(decoder_.get(), frame.get());
    if (result == 0) {
      if (frame->decode_error_flags != 0 || (frame->flags & AV_FRAME_FLAG_CORRUPT) != 0) {
        if (damaged_++ == 0) firstDamaged_ = decoded_;
      }
      if (decoded_ == 0) KeepDisplaySideData(*frame);
      ++decoded_;
      if (frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        const int64_t duration =
            frame->pkt_duration > 0
                ? frame->pkt_duration
                : av_rescale_q(1, av_inv_q(frameRate()), format_->streams[videoStream_]->time_base);
        reachedEnd_ = std::max(reachedEnd_.value_or(0), frame->best_effort_timestamp + duration);
      }
      return InStreamFormat(std::move(frame));
    }
    if (result == AVERROR_EOF) {
      WarnAboutDamage();
      return nullptr;
    }
    if (result != AVERROR(EAGAIN)) {
      throw InputFailure(
          path_, "cannot decode frame " + std::to_string(decoded_) + ": " + AvErrorText(result));
    }
    result = av_read_frame(format_.get(), packet_.get());
    ThrowIfInterrupted();
    if (result == AVERROR_EOF) {
      avcodec_send_packet(decoder_.get(), nullptr);
      draining_ = true;
      continue;
    }
    if (result < 0) throw InputFailure(path_, AvErrorText(result));
    if (packet_->stream_index == videoStream_) {
      result = avcodec_send_packet(decoder_.get(), packet_.get());
      av_packet_unref(packet_.get());
      if (result < 0 && result != AVERROR(EAGAIN)) {
        throw InputFailure(
            path_, "cannot decode frame " + std::to_string(decoded_) + ": " + AvErrorText(result));
      }
    } else if (copied_) {
      AvPacketPtr copy = NewAvPacket();
      av_packet_move_ref(copy.get(), packet_.get());
      const std::lock_guard<std::mutex> lock(copied_->mutex);
      copied_->packets.push_back(std::move(copy));
    } else {
      av_packet_unref(packet_.get());
    }
  }
}

void VideoInput::KeepDisplaySideData(const AVFrame& frame) {
  // The frame's records and the stream's have one layout.
  for (const auto& [frameType, streamType] :
       {std::pair{AV_FRAME_DATA_MASTERING_DISPLAY_METADATA, AV_PKT_DATA_MASTERING_DISPLAY_METADATA},
        std::pair{AV_FRAME_DATA_CONTENT_LIGHT_LEVEL, AV_PKT_DATA_CONTENT_LIGHT_LEVEL}}) {
    const AVFrameSideData* data = av_frame_get_side_data(&frame, frameType);
    if (data == nullptr) continue;
    displaySideData_.emplace_back(streamType,
                                  std::vector<uint8_t>(data->data, data->data + data->size));
  }
}

AvFramePtr VideoInput::InStreamFormat(AvFramePtr decoded) const {
  const auto from = static_cast<AVPixelFormat>(decoded->format);
  const bool palette = from == AV_PIX_FMT_PAL8 && picture_.pixelFormat == AV_PIX_FMT_BGRA;
  const bool opaque = from == AV_PIX_FMT_YUV420P && picture_.pixelFormat == AV_PIX_FMT_YUVA420P;
  if (!palette && !opaque) return decoded;
  AvFramePtr converted = NewAvFrame();
  converted->format = picture_.pixelFormat;
  converted->width = decoded->width;
  converted->height = decoded->height;
  int result = av_frame_get_buffer(converted.get(), 0);
  if (result >= 0) result = av_frame_copy_props(converted.get(), decoded.get());
  if (result < 0) throw InputFailure(path_, AvErrorText(result));
  if (palette) {
    ExpandPalette(*decoded, *converted);
  } else {
    AddOpaqueAlpha(*decoded, *converted);
  }
  return converted;
}

FrameSource MakeVideoSource(std::shared_ptr<VideoInput> input, uint32_t effectFormat,
                            FrameSize size, VideoFramePick pick) {
  auto converter =
      std::make_shared<VideoToEffect>(input->picture(), effectFormat, size.width, size.height);
  const AVRational timeBase = input->timeBase();
  const AVRational frameRate = input->frameRate();
  // Written out as pictures, a video keeps its depth (8 bits, or 16 for anything deeper) and its
  // alpha.
  const SampleDepth depth =
      PixelFormatDepth(input->picture().pixelFormat) > 8 ? SampleDepth::Uint16 : SampleDepth::Uint8;
  FrameSource source;
  source.total =
      pick.frames.empty() ? input->expectedFrames() : std::optional<int64_t>(pick.frames.size());
  const bool alpha = PixelFormatHasAlpha(input->picture().pixelFormat);
  struct Reading {
    VideoFramePick pick;
    int64_t decoded = 0;  // pictures decoded so far
    size_t picked = 0;    // the next picked frame's place in the list
  };
  auto reading = std::make_shared<Reading>(Reading{std::move(pick)});
  source.next = [input, converter, reading, timeBase, frameRate, depth,
                 alpha]() -> std::optional<MediaFrame> {
    Reading& r = *reading;
    const std::vector<int64_t>& frames = r.pick.frames;
    AvFramePtr picture;
    int64_t number = 0;
    for (;;) {
      // Past the last picked frame nothing more is decoded.
      if (!frames.empty() && r.picked == frames.size()) return std::nullopt;
      picture = input->NextPicture();
      if (!picture) {
        if (frames.empty() || (r.pick.skipMissing && r.picked > 0)) return std::nullopt;
        const std::string held = r.decoded == 0
                                     ? "it holds no frames"
                                     : "its frames are 0 to " + std::to_string(r.decoded - 1);
        if (r.pick.skipMissing) {
          throw std::runtime_error("--frames: none of the frames is in \"" + input->path() +
                                   "\": " + held);
        }
        throw std::runtime_error("--frames: \"" + input->path() + "\" has no frame " +
                                 std::to_string(frames[r.picked]) + ": " + held +
                                 " (--skip-missing renders the others)");
      }
      number = r.decoded++;
      if (!frames.empty()) {
        if (number != frames[r.picked]) continue;
        ++r.picked;
      }
      if (!r.pick.written || !r.pick.written(number)) break;
    }
    MediaFrame frame;
    frame.number = number;
    frame.frame = converter->Convert(*picture);
    frame.depth = depth;
    frame.hasAlpha = alpha;
    if (picture->best_effort_timestamp != AV_NOPTS_VALUE) {
      frame.timestamp = picture->best_effort_timestamp;
    }
    frame.duration = picture->pkt_duration > 0 ? picture->pkt_duration
                                               : av_rescale_q(1, av_inv_q(frameRate), timeBase);
    return frame;
  };
  return source;
}

}  // namespace lumacurve
