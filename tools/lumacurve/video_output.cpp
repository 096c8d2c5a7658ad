// Encoder choice, stream set-up and muxing. Every call that writes is checked, and so are the
// trailer and the close, so that a full disk fails the render instead of leaving a short file.
#include "video_output.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "interruption.h"

namespace lumacurve {
namespace {

constexpr int kEncoderThreads = 4;

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

std::string Extension(const std::string& path) {
  return Lower(std::filesystem::path(path).extension().string());
}

std::runtime_error OutputFailure(const std::string& path, const std::string& why) {
  return std::runtime_error("cannot write video \"" + path + "\": " + why);
}

// The encoder a container's extension calls for: ProRes 422 HQ in QuickTime, FFV1 in Matroska,
// NUT and AVI, H.264 in MP4; anything else the container's own default.
const AVCodec* DefaultEncoder(const std::string& extension, const AVOutputFormat& container) {
  const char* name = nullptr;
  if (extension == ".mov") name = "prores_ks";
  if (extension == ".mkv" || extension == ".nut" || extension == ".avi") name = "ffv1";
  if (extension == ".mp4" || extension == ".m4v") name = "libx264";
  if (name != nullptr) {
    if (const AVCodec* codec = avcodec_find_encoder_by_name(name)) return codec;
  }
  return avcodec_find_encoder(container.video_codec);
}

// The reference an encoder's pixel format is matched against when the source is not video.
AVPixelFormat ReferenceFormat(const VideoPicture& picture) {
  return picture.pixelFormat != AV_PIX_FMT_NONE ? picture.pixelFormat : AV_PIX_FMT_YUV444P16LE;
}

std::string FormatList(const AVPixelFormat* formats) {
  std::string list;
  for (const AVPixelFormat* f = formats; f != nullptr && *f != AV_PIX_FMT_NONE; ++f) {
    if (!list.empty()) list += ", ";
    list += av_get_pix_fmt_name(*f);
  }
  return list;
}

bool Takes(const AVCodec& codec, AVPixelFormat format) {
  if (codec.pix_fmts == nullptr) return true;
  for (const AVPixelFormat* f = codec.pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
    if (*f == format) return true;
  }
  return false;
}

AVPixelFormat ChooseEncoderFormat(const AVCodec& codec, const VideoEncoding& encoding,
                                  const VideoPicture& picture) {
  if (encoding.pixelFormat) {
    const AVPixelFormat chosen = av_get_pix_fmt(encoding.pixelFormat->c_str());
    if (chosen == AV_PIX_FMT_NONE) {
      throw std::invalid_argument("--pix-fmt: \"" + *encoding.pixelFormat +
                                  "\" is not a pixel format FFmpeg knows");
    }
    if (!Takes(codec, chosen)) {
      throw std::invalid_argument("--pix-fmt: the " + std::string(codec.name) +
                                  " encoder does not take \"" + *encoding.pixelFormat +
                                  "\" (it takes " + FormatList(codec.pix_fmts) + ")");
    }
    return chosen;
  }
  const AVPixelFormat reference = ReferenceFormat(picture);
  if (codec.pix_fmts == nullptr) return reference;
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(reference);
  const bool alpha = descriptor != nullptr && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
  return avcodec_find_best_pix_fmt_of_list(codec.pix_fmts, reference, alpha ? 1 : 0, nullptr);
}

void SetEncoderOptions(AVCodecContext& encoder, const VideoEncoding& encoding) {
  if (std::string(encoder.codec->name) == "prores_ks") {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(encoder.pix_fmt);
    av_opt_set(encoder.priv_data, "profile", descriptor->log2_chroma_w == 0 ? "4444" : "hq", 0);
  }
  if (encoding.crf) {
    if (av_opt_set_double(encoder.priv_data, "crf", *encoding.crf, 0) < 0) {
      throw std::invalid_argument("--crf: the " + std::string(encoder.codec->name) +
                                  " encoder has no constant rate factor (use --quality)");
    }
  }
  if (encoding.quality) {
    encoder.flags |= AV_CODEC_FLAG_QSCALE;
    encoder.global_quality = static_cast<int>(FF_QP2LAMBDA * *encoding.quality + 0.5);
  }
}

// Display matrices, HDR mastering and light levels and the like, which live beside a stream's
// parameters.
void CopySideData(const AVStream& from, AVStream& to) {
  for (int i = 0; i < from.nb_side_data; ++i) {
    const AVPacketSideData& data = from.side_data[i];
    uint8_t* copy = av_stream_new_side_data(&to, data.type, data.size);
    if (copy == nullptr) throw std::bad_alloc();
    std::memcpy(copy, data.data, data.size);
  }
}

bool IsYuvFormat(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  return d != nullptr && !(d->flags & AV_PIX_FMT_FLAG_RGB) && d->nb_components >= 3;
}

// Whether a file of this container and codec keeps full range as the libraries read it back: in
// the codec's own stream (H.264, HEVC, VP9 and AV1 flag it, and JPEG is full range), in the Avid
// atom QuickTime files hold for DNxHD and DNxHR, or in a Matroska file's colour element, though
// not for codecs whose decoders take studio range as given (ProRes, MPEG-1 and MPEG-2 video).
// QuickTime's colour atom, MP4's for other codecs, AVI and NUT hold no range.
bool KeepsFullRange(const AVOutputFormat& container, AVCodecID codec) {
  for (const AVCodecID flagging :
       {AV_CODEC_ID_H264, AV_CODEC_ID_HEVC, AV_CODEC_ID_VP9, AV_CODEC_ID_AV1, AV_CODEC_ID_MJPEG}) {
    if (codec == flagging) return true;
  }
  for (const AVCodecID studio :
       {AV_CODEC_ID_PRORES, AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO}) {
    if (codec == studio) return false;
  }
  const std::string_view name = container.name;
  if (codec == AV_CODEC_ID_DNXHD && name == "mov") return true;
  return name == "matroska" || name == "webm";
}

// Attachments (fonts beside subtitles) are no codec a muxer lists: Matroska holds any of them,
// with the file name and media type their tags carry.
bool HoldsStream(const AVOutputFormat& container, const AVCodecParameters& stream) {
  if (stream.codec_type == AVMEDIA_TYPE_ATTACHMENT) {
    return std::string_view(container.name) == "matroska";
  }
  return avformat_query_codec(&container, stream.codec_id, FF_COMPLIANCE_NORMAL) != 0;
}

// The chapters, with their titles; a container without chapters leaves them out.
void CopyChapters(const AVFormatContext& input, AVFormatContext& output) {
  if (input.nb_chapters == 0) return;
  output.chapters = static_cast<AVChapter**>(av_calloc(input.nb_chapters, sizeof(AVChapter*)));
  if (output.chapters == nullptr) throw std::bad_alloc();
  for (unsigned i = 0; i < input.nb_chapters; ++i) {
    const AVChapter& chapter = *input.chapters[i];
    auto* copy = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (copy == nullptr) throw std::bad_alloc();
    copy->id = chapter.id;
    copy->time_base = chapter.time_base;
    copy->start = chapter.start;
    copy->end = chapter.end;
    output.chapters[output.nb_chapters++] = copy;
    av_dict_copy(&copy->metadata, chapter.metadata, 0);
  }
}

}  // namespace

bool IsVideoPath(const std::string& path) {
  const AVOutputFormat* format = av_guess_format(nullptr, path.c_str(), nullptr);
  if (format == nullptr || format->video_codec == AV_CODEC_ID_NONE) return false;
  const std::string name = format->name;
  return name != "image2" && name != "image2pipe" && name != "rawvideo";
}

VideoOutput::VideoOutput(const std::string& path, const VideoEncoding& encoding,
                         const VideoStreamFacts& facts, uint32_t effectFormat,
                         const VideoInput* copyFrom, std::shared_ptr<CopiedPackets> copied)
    : file_(path), packet_(NewAvPacket()), copied_(std::move(copied)) {
  const AVOutputFormat* container = av_guess_format(nullptr, path.c_str(), nullptr);
  if (container == nullptr) throw OutputFailure(path, "no container format is known for it");
  AVFormatContext* raw = nullptr;
  int result =
      avformat_alloc_output_context2(&raw, container, nullptr, file_.temporaryPath().c_str());
  if (result < 0 || raw == nullptr) throw OutputFailure(path, AvErrorText(result));
  container_.reset(raw);
  // No random identifiers or version strings: one frame range renders to the same bytes on
  // every run and every machine with the same libraries.
  container_->flags |= AVFMT_FLAG_BITEXACT;

  const AVCodec* codec = nullptr;
  if (encoding.codec) {
    codec = avcodec_find_encoder_by_name(encoding.codec->c_str());
    if (codec == nullptr || codec->type != AVMEDIA_TYPE_VIDEO) {
      throw std::invalid_argument("--codec: \"" + *encoding.codec +
                                  "\" is not a video encoder of this build of FFmpeg's libraries");
    }
  } else {
    codec = DefaultEncoder(Extension(path), *container);
    if (codec == nullptr) {
      throw OutputFailure(path, "FFmpeg's libraries have no encoder for a " +
                                    std::string(container->name) + " file (give --codec)");
    }
  }
  if (avformat_query_codec(container, codec->id, FF_COMPLIANCE_NORMAL) == 0) {
    throw OutputFailure(
        path, "a " + std::string(container->name) + " file cannot hold " + codec->name + " video");
  }

  target_ = facts.picture;
  target_.pixelFormat = ChooseEncoderFormat(*codec, encoding, facts.picture);
  if (IsGreyPixelFormat(target_.pixelFormat)) {
    // Grey keeps the source's tags, its range above all; an RGB source's matrix means nothing
    // to it.
    if (target_.matrix == AVCOL_SPC_RGB) target_.matrix = AVCOL_SPC_UNSPECIFIED;
  } else if (!IsYuvFormat(target_.pixelFormat)) {
    target_.matrix = AVCOL_SPC_RGB;
    target_.range = AVCOL_RANGE_JPEG;
  } else if (target_.matrix == AVCOL_SPC_RGB) {
    target_.matrix = AVCOL_SPC_BT709;
    target_.range = AVCOL_RANGE_MPEG;
  }
  // Such a file is read back as untagged YUV, which is studio range, so full-range levels are
  // written in studio range to read back as they are meant. (A "yuvj" format is full range by its
  // name alone; grey keeps its codes, which readers take as full range whatever its tag.)
  if (IsYuvFormat(target_.pixelFormat) && !IsFullRange(AVCOL_RANGE_MPEG, target_.pixelFormat) &&
      IsFullRange(target_.range, target_.pixelFormat) && !KeepsFullRange(*container, codec->id)) {
    std::cerr << "lumacurve: warning: \"" << path << "\": a " << container->name << " file of "
              << codec->name
              << " video keeps no full range: the video is written in studio range\n";
    target_.range = AVCOL_RANGE_MPEG;
  }
  encoder_.reset(avcodec_alloc_context3(codec));
  if (!encoder_) throw std::bad_alloc();
  encoder_->width = target_.width;
  encoder_->height = target_.height;
  encoder_->pix_fmt = target_.pixelFormat;
  encoder_->sample_aspect_ratio = target_.sampleAspect;
  encoder_->colorspace = target_.matrix;
  encoder_->color_range = target_.range;
  encoder_->color_primaries = target_.primaries;
  encoder_->color_trc = target_.transfer;
  encoder_->chroma_sample_location = target_.chromaLocation;
  encoder_->field_order = target_.fieldOrder;
  encoder_->time_base = facts.timeBase;
  encoder_->framerate = facts.frameRate;
  // A fixed thread count, not the machine's: encoders such as libx264 and FFV1 shape their
  // output by it, and a frame range must give the same bytes on every machine of a farm.
  encoder_->thread_count = kEncoderThreads;
  if (container->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  SetEncoderOptions(*encoder_, encoding);
  result = avcodec_open2(encoder_.get(), codec, nullptr);
  if (result < 0) {
    throw OutputFailure(path, "cannot open the " + std::string(codec->name) + " encoder for " +
                                  av_get_pix_fmt_name(target_.pixelFormat) + ": " +
                                  AvErrorText(result));
  }
  converter_ = std::make_unique<EffectToVideo>(effectFormat, target_);

  stream_ = avformat_new_stream(container_.get(), nullptr);
  if (stream_ == nullptr) throw std::bad_alloc();
  Check(avcodec_parameters_from_context(stream_->codecpar, encoder_.get()), "setting up");
  stream_->time_base = encoder_->time_base;
  stream_->avg_frame_rate = facts.frameRate;
  stream_->sample_aspect_ratio = target_.sampleAspect;

  if (copyFrom != nullptr) {
    const AVFormatContext& input = copyFrom->container();
    av_dict_copy(&container_->metadata, input.metadata, 0);
    const AVStream* video = input.streams[copyFrom->videoStream()];
    av_dict_copy(&stream_->metadata, video->metadata, 0);
    av_dict_set(&stream_->metadata, "encoder", nullptr, 0);
    stream_->disposition = video->disposition;
    CopySideData(*video, *stream_);
    streamMap_.assign(input.nb_streams, -1);
    copiedTimeBases_.assign(input.nb_streams, AVRational{1, 1});
    for (unsigned i = 0; i < input.nb_streams; ++i) {
      if (static_cast<int>(i) == copyFrom->videoStream()) continue;
      const AVStream* in = input.streams[i];
      // A stream the libraries cannot name (a QuickTime timecode track) cannot be muxed; a
      // timecode travels on in the video stream's "timecode" tag, from which the muxer writes
      // its track again. An attachment needs no codec of its own: its tags say what it holds.
      if (in->codecpar->codec_id == AV_CODEC_ID_NONE &&
          in->codecpar->codec_type != AVMEDIA_TYPE_ATTACHMENT) {
        continue;
      }
      if (!HoldsStream(*container, *in->codecpar)) {
        throw OutputFailure(path, "a " + std::string(container->name) + " file cannot hold " +
                                      av_get_media_type_string(in->codecpar->codec_type) +
                                      " stream #" + std::to_string(i) + " (" +
                                      avcodec_get_name(in->codecpar->codec_id) + ")");
      }
      AVStream* out = avformat_new_stream(container_.get(), nullptr);
      if (out == nullptr) throw std::bad_alloc();
      Check(avcodec_parameters_copy(out->codecpar, in->codecpar), "copying a stream");
      out->codecpar->codec_tag = 0;
      out->time_base = in->time_base;
      out->disposition = in->disposition;
      CopySideData(*in, *out);
      av_dict_copy(&out->metadata, in->metadata, 0);
      streamMap_[i] = out->index;
      copiedTimeBases_[i] = in->time_base;
    }
    CopyChapters(input, *container_);
  }

  if (!(container->flags & AVFMT_NOFILE)) {
    Check(avio_open(&container_->pb, file_.temporaryPath().c_str(), AVIO_FLAG_WRITE), "opening");
  }
  Check(avformat_write_header(container_.get(), nullptr), "writing the header");
}

void VideoOutput::Check(int result, const std::string& doing) const {
  if (result < 0) {
    throw OutputFailure(file_.targetPath(), doing + ": " + AvErrorText(result));
  }
}

void VideoOutput::Write(const MediaFrame& frame) {
  if (frame.frame.width() != target_.width || frame.frame.height() != target_.height) {
    throw OutputFailure(file_.targetPath(), "frame " + std::to_string(frame.number) + " is " +
                                                std::to_string(frame.frame.width()) + "x" +
                                                std::to_string(frame.frame.height()) +
                                                ", the video " + std::to_string(target_.width) +
                                                "x" + std::to_string(target_.height));
  }
  WriteCopiedPackets();
  AvFramePtr picture = converter_->Convert(frame.frame);
  picture->pts = frame.timestamp ? *frame.timestamp : written_;
  picture->pkt_duration = frame.duration;
  picture->sample_aspect_ratio = target_.sampleAspect;
  picture->colorspace = target_.matrix;
  picture->color_range = target_.range;
  picture->color_primaries = target_.primaries;
  picture->color_trc = target_.transfer;
  picture->chroma_location = target_.chromaLocation;
  picture->interlaced_frame =
      target_.fieldOrder != AV_FIELD_PROGRESSIVE && target_.fieldOrder != AV_FIELD_UNKNOWN;
  picture->top_field_first = target_.fieldOrder == AV_FIELD_TT || target_.fieldOrder == AV_FIELD_TB;
  durations_[picture->pts] = frame.duration;
  ++written_;
  Check(avcodec_send_frame(encoder_.get(), picture.get()),
        "encoding frame " + std::to_string(frame.number));
  WritePackets();
}

void VideoOutput::WritePackets() {
  for (;;) {
    const int result = avcodec_receive_packet(encoder_.get(), packet_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    Check(result, "encoding");
    const auto duration = durations_.find(packet_->pts);
    if (duration != durations_.end()) {
      if (packet_->duration == 0) packet_->duration = duration->second;
      durations_.erase(duration);
    }
    av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    Check(av_interleaved_write_frame(container_.get(), packet_.get()), "writing");
  }
}

void VideoOutput::WriteCopiedPackets() {
  if (!copied_) return;
  std::deque<AvPacketPtr> packets;
  {
    const std::lock_guard<std::mutex> lock(copied_->mutex);
    packets.swap(copied_->packets);
  }
  for (AvPacketPtr& packet : packets) {
    const int input = packet->stream_index;
    if (input < 0 || static_cast<size_t>(input) >= streamMap_.size() || streamMap_[input] < 0) {
      continue;
    }
    AVStream* out = container_->streams[streamMap_[input]];
    av_packet_rescale_ts(packet.get(), copiedTimeBases_[input], out->time_base);
    packet->stream_index = out->index;
    packet->pos = -1;
    Check(av_interleaved_write_frame(container_.get(), packet.get()), "copying a packet");
  }
}

void VideoOutput::Finish() {
  Check(avcodec_send_frame(encoder_.get(), nullptr), "flushing the encoder");
  WritePackets();
  WriteCopiedPackets();
  Check(av_write_trailer(container_.get()), "writing the trailer");
  if (container_->pb != nullptr && !(container_->oformat->flags & AVFMT_NOFILE)) {
    avio_flush(container_->pb);
    const int error = container_->pb->error;
    const int closed = avio_closep(&container_->pb);
    Check(error, "writing");
    Check(closed, "closing");
  }
  file_.Commit();
}

FrameSink MakeVideoSink(std::shared_ptr<VideoOutput> output) {
  FrameSink sink;
  sink.write = [output](MediaFrame& frame) { output->Write(frame); };
  sink.finish = [output] { output->Finish(); };
  return sink;
}

}  // namespace lumacurve
