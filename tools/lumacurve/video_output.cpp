// Encoder choice, stream set-up and muxing. Every call that writes is checked, and so are the
// trailer and the close, so that a full disk fails the render instead of leaving a short file.
#include "video_output.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "error_capture.h"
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

bool IsNamed(const AVCodec& codec, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), std::string_view(codec.name)) != names.end();
}

// Containers that store the frame rate as the codec's time base (AVI, YUV4MPEG, MXF) or count
// time in frames (Ogg's granules), and MPEG program and transport streams, whose MPEG-1 and
// MPEG-2 video must run at a rate of its own list; and Theora, which codes its time base as the
// frame rate (in Matroska too). The others keep the source's time base and so its exact time
// stamps.
bool NeedsFrameRateTimeBase(const AVOutputFormat& container, const AVCodec& codec) {
  for (const std::string_view name : {"avi", "yuv4mpegpipe", "ogg", "ogv", "mpegts", "mpeg", "vob",
                                      "dvd", "svcd", "vcd", "mxf", "mxf_d10", "mxf_opatom"}) {
    if (container.name == name) return true;
  }
  return codec.supported_framerates != nullptr || codec.id == AV_CODEC_ID_THEORA;
}

std::string RateText(AVRational rate) {
  return std::to_string(rate.num) + (rate.den == 1 ? "" : "/" + std::to_string(rate.den));
}

// MPEG-1 and MPEG-2 video code the frame rate as an entry of a table (MPEG-2 also as a fraction
// of one). MPEG-1's list ends with rates of no standard, which its encoder refuses.
void CheckFrameRate(const AVCodec& codec, AVRational rate, const std::string& path) {
  if (codec.supported_framerates == nullptr) return;
  constexpr int kMpeg1Rates = 8;
  constexpr int kLongest = 12;  // rates a line lists
  std::vector<AVRational> rates;
  for (const AVRational* r = codec.supported_framerates; r->num != 0; ++r) {
    if (codec.id == AV_CODEC_ID_MPEG1VIDEO && rates.size() == kMpeg1Rates) break;
    if (av_cmp_q(*r, rate) == 0) return;
    rates.push_back(*r);
  }
  std::string why = "the " + std::string(codec.name) + " encoder ";
  if (rates.size() <= kLongest) {
    why += "takes only";
    for (size_t i = 0; i < rates.size(); ++i) why += (i == 0 ? " " : ", ") + RateText(rates[i]);
    why += " fps, not " + RateText(rate) + " fps";
  } else {
    why += "cannot code " + RateText(rate) + " fps";
  }
  throw OutputFailure(path, why + " (choose another with --codec)");
}

// The lines an encoder printed as one, without the prefix each begins with ("x265 [error]: ").
std::string PrintedReason(const std::string& printed) {
  std::string reason;
  size_t start = 0;
  while (start < printed.size()) {
    size_t end = printed.find('\n', start);
    if (end == std::string::npos) end = printed.size();
    std::string line = printed.substr(start, end - start);
    const size_t prefix = line.find("]: ");
    if (prefix != std::string::npos) line.erase(0, prefix + 3);
    if (!line.empty()) reason += (reason.empty() ? "" : "; ") + line;
    start = end + 1;
  }
  return reason;
}

// libx264, libx265 and SVT-AV1 refuse subsampled chroma of an odd size, libx264 with no reason
// given.
std::string OpenFailureReason(const AVCodecContext& encoder, int result,
                              const std::string& printed) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(encoder.pix_fmt);
  const bool oddWidth = d->log2_chroma_w > 0 && encoder.width % (1 << d->log2_chroma_w) != 0;
  const bool oddHeight = d->log2_chroma_h > 0 && encoder.height % (1 << d->log2_chroma_h) != 0;
  if (!oddWidth && !oddHeight) {
    const std::string reason = PrintedReason(printed);
    return reason.empty() ? AvErrorText(result) : reason;
  }
  const std::string sides = d->log2_chroma_w > 0 && d->log2_chroma_h > 0 ? "width and height"
                            : d->log2_chroma_w > 0                       ? "width"
                                                                         : "height";
  return "it needs an even " + sides + " for that pixel format, and the video is " +
         std::to_string(encoder.width) + "x" + std::to_string(encoder.height);
}

// The encoders that code fields apart when told to; others ignore the flags or, like DNxHD,
// would look for an interlaced profile of the size.
bool CodesFields(const AVCodec& codec) {
  return IsNamed(codec, {"prores_ks", "libx264", "libx264rgb", "mpeg2video", "mpeg4"});
}

bool IsInterlaced(AVFieldOrder order) {
  return order != AV_FIELD_PROGRESSIVE && order != AV_FIELD_UNKNOWN;
}

// Whether the top field is shown first; a field order named by the field coded first and then
// the one shown first, as the libraries' own encoders write them (top first as "TB").
bool ShowsTopFieldFirst(AVFieldOrder order) { return order == AV_FIELD_TT || order == AV_FIELD_TB; }

bool IsRgbFormat(AVPixelFormat format) {
  const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(format);
  return d != nullptr && (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) != 0;
}

// The libraries' log is silenced, but these encoders print through logs of their own: only
// their errors are let through, to be caught and joined to the error line.
bool PrintsOwnLog(const AVCodec& codec) { return IsNamed(codec, {"libx265", "libsvtav1"}); }

void QuietEncoderLog(AVCodecContext& encoder) {
  if (IsNamed(*encoder.codec, {"libx265"})) {
    av_opt_set(encoder.priv_data, "x265-params", "log-level=error", 0);
  }
  // Read once, when the library starts; a value the user set is left alone.
  if (IsNamed(*encoder.codec, {"libsvtav1"})) setenv("SVT_LOG", "1", 0);
}

void SetEncoderOptions(AVCodecContext& encoder, const VideoEncoding& encoding) {
  if (IsNamed(*encoder.codec, {"prores_ks"})) {
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(encoder.pix_fmt);
    av_opt_set(encoder.priv_data, "profile", descriptor->log2_chroma_w == 0 ? "4444" : "hq", 0);
  }
  if (IsInterlaced(encoder.field_order) && CodesFields(*encoder.codec)) {
    encoder.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;
    // x264 takes its field order when it starts and codes the top field first unless told
    // otherwise; the frames' own flags come too late for its picture timing.
    if (IsNamed(*encoder.codec, {"libx264", "libx264rgb"}) &&
        !ShowsTopFieldFirst(encoder.field_order)) {
      av_opt_set(encoder.priv_data, "x264-params", "bff=1", 0);
    }
  }
  QuietEncoderLog(encoder);
  if (encoding.crf) {
    const std::string name = encoder.codec->name;
    const AVOption* option = av_opt_find(encoder.priv_data, "crf", nullptr, 0, 0);
    if (option == nullptr) {
      throw std::invalid_argument("--crf: the " + name +
                                  " encoder has no constant rate factor (use --quality)");
    }
    // x264 and x265 declare no upper bound and clamp what is beyond their scale in silence.
    const double largest = IsNamed(*encoder.codec, {"libx264", "libx265"}) ? 51.0 : option->max;
    if (*encoding.crf > largest ||
        av_opt_set_double(encoder.priv_data, "crf", *encoding.crf, 0) < 0) {
      std::ostringstream text;
      text << "--crf: \"" << *encoding.crf << "\" is beyond the " << name
           << " encoder's scale of 0 to " << largest;
      throw std::invalid_argument(text.str());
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

std::string StreamName(const AVCodecParameters& stream, int index) {
  return std::string(av_get_media_type_string(stream.codec_type)) + " stream #" +
         std::to_string(index) + " (" + avcodec_get_name(stream.codec_id) + ")";
}

// A seekable output that keeps nothing, for headers written only to see whether they can be.
class NullOutput {
 public:
  NullOutput() {
    constexpr int kSize = 4096;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kSize));
    if (buffer == nullptr) throw std::bad_alloc();
    io_ = avio_alloc_context(buffer, kSize, 1, this, nullptr, Write, Seek);
    if (io_ == nullptr) {
      av_free(buffer);
      throw std::bad_alloc();
    }
  }
  ~NullOutput() {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  NullOutput(const NullOutput&) = delete;
  NullOutput& operator=(const NullOutput&) = delete;
  AVIOContext* io() const { return io_; }

 private:
  static int Write(void* opaque, uint8_t*, int size) {
    auto& self = *static_cast<NullOutput*>(opaque);
    self.position_ += size;
    self.size_ = std::max(self.size_, self.position_);
    return size;
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto& self = *static_cast<NullOutput*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE:
        return self.size_;
      case SEEK_SET:
        return self.position_ = offset;
      case SEEK_CUR:
        return self.position_ += offset;
      case SEEK_END:
        return self.position_ = self.size_ + offset;
      default:
        return AVERROR(EINVAL);
    }
  }
  AVIOContext* io_ = nullptr;
  int64_t position_ = 0;
  int64_t size_ = 0;
};

// The result of writing a header of the container with these streams alone.
int TrialHeader(const AVOutputFormat& container, std::initializer_list<const AVStream*> streams) {
  AVFormatContext* raw = nullptr;
  const int allocated = avformat_alloc_output_context2(&raw, &container, nullptr, nullptr);
  if (allocated < 0) return allocated;
  const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> trial(raw,
                                                                           avformat_free_context);
  trial->flags |= AVFMT_FLAG_BITEXACT;
  for (const AVStream* from : streams) {
    AVStream* to = avformat_new_stream(trial.get(), nullptr);
    if (to == nullptr) throw std::bad_alloc();
    const int result = avcodec_parameters_copy(to->codecpar, from->codecpar);
    if (result < 0) return result;
    to->time_base = from->time_base;
  }
  const NullOutput sink;
  trial->pb = sink.io();
  const int result = avformat_write_header(trial.get(), nullptr);
  // The muxer's own state goes with the context; the sink is the NullOutput's to free.
  trial->pb = nullptr;
  return result;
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
  countsFrames_ = NeedsFrameRateTimeBase(*container, *codec);
  if (countsFrames_) CheckFrameRate(*codec, facts.frameRate, path);
  sourceTimeBase_ = facts.timeBase;

  target_ = facts.picture;
  target_.pixelFormat = ChooseEncoderFormat(*codec, encoding, facts.picture);
  // RGB is RGB whatever its matrix tag says: formats such as QuickTime Animation leave it unset.
  if (IsRgbFormat(facts.picture.pixelFormat)) target_.matrix = AVCOL_SPC_RGB;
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
  // JPEG is full range; FFmpeg's JPEG encoders refuse YUV said to be anything else.
  if (IsYuvFormat(target_.pixelFormat) &&
      (codec->id == AV_CODEC_ID_MJPEG || codec->id == AV_CODEC_ID_LJPEG)) {
    target_.range = AVCOL_RANGE_JPEG;
  }
  if (PixelFormatHasAlpha(ReferenceFormat(facts.picture)) &&
      !PixelFormatHasAlpha(target_.pixelFormat)) {
    alphaLeftOut_ = true;
    StandardErrorLine() << "lumacurve: warning: \"" << path << "\": " << codec->name << " video in "
                        << av_get_pix_fmt_name(target_.pixelFormat)
                        << " holds no alpha: the alpha is left out\n";
  }
  // Such a file is read back as untagged YUV, which is studio range, so full-range levels are
  // written in studio range to read back as they are meant. (A "yuvj" format is full range by its
  // name alone; grey keeps its codes, which readers take as full range whatever its tag.)
  if (IsYuvFormat(target_.pixelFormat) && !IsFullRange(AVCOL_RANGE_MPEG, target_.pixelFormat) &&
      IsFullRange(target_.range, target_.pixelFormat) && !KeepsFullRange(*container, codec->id)) {
    StandardErrorLine() << "lumacurve: warning: \"" << path << "\": a " << container->name
                        << " file of " << codec->name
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
  // Time in frames where the container or the encoder needs it, else in the source's time base.
  encoder_->time_base = countsFrames_ ? av_inv_q(facts.frameRate) : facts.timeBase;
  encoder_->framerate = facts.frameRate;
  // A fixed thread count, not the machine's: encoders such as libx264 and FFV1 shape their
  // output by it, and a frame range must give the same bytes on every machine of a farm.
  encoder_->thread_count = kEncoderThreads;
  if (container->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  SetEncoderOptions(*encoder_, encoding);
  StandardErrorCapture capture(PrintsOwnLog(*codec));
  result = avcodec_open2(encoder_.get(), codec, nullptr);
  const std::string printed = capture.Release();
  if (result < 0) {
    throw OutputFailure(path, "cannot open the " + std::string(codec->name) + " encoder for " +
                                  av_get_pix_fmt_name(target_.pixelFormat) + ": " +
                                  OpenFailureReason(*encoder_, result, printed));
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
    // The muxer marks a track of VP9 with alpha itself; the input's mark would claim alpha for a
    // track without it.
    if (!PixelFormatHasAlpha(target_.pixelFormat)) {
      av_dict_set(&stream_->metadata, "alpha_mode", nullptr, 0);
    }
    stream_->disposition = video->disposition;
    CopySideData(*video, *stream_);
    for (const auto& [type, bytes] : copyFrom->displaySideData()) {
      if (av_stream_get_side_data(stream_, type, nullptr) != nullptr) continue;
      uint8_t* copy = av_stream_new_side_data(stream_, type, bytes.size());
      if (copy == nullptr) throw std::bad_alloc();
      std::memcpy(copy, bytes.data(), bytes.size());
    }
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
      // A stream the demuxer itself reads no packets of: a QuickTime chapter track, whose
      // chapters go on as the file's chapters, from which the muxer writes its own track.
      if (in->discard == AVDISCARD_ALL) continue;
      if (!HoldsStream(*container, *in->codecpar)) {
        throw OutputFailure(path, "a " + std::string(container->name) + " file cannot hold " +
                                      StreamName(*in->codecpar, static_cast<int>(i)));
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

  // YUV4MPEG holds deeper YUV, grey and 4:4:4 with alpha only as extensions, which FFmpeg reads.
  if (std::string_view(container->name) == "yuv4mpegpipe") {
    container_->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
  }
  if (!(container->flags & AVFMT_NOFILE)) {
    Check(avio_open(&container_->pb, file_.temporaryPath().c_str(), AVIO_FLAG_WRITE), "opening");
  }
  WriteHeader();
}

// A muxer that refuses one of the copied streams (FLAC in a .mov file; in an .mp4 file only as an
// experimental feature) says so only when the header is written, and without naming it.
void VideoOutput::WriteHeader() {
  const int result = avformat_write_header(container_.get(), nullptr);
  if (result >= 0) return;
  const AVOutputFormat& format = *container_->oformat;
  if (TrialHeader(format, {stream_}) < 0) Check(result, "writing the header");
  for (size_t input = 0; input < streamMap_.size(); ++input) {
    if (streamMap_[input] < 0) continue;
    const AVStream& copied = *container_->streams[streamMap_[input]];
    const int trial = TrialHeader(format, {stream_, &copied});
    if (trial >= 0) continue;
    const std::string stream = StreamName(*copied.codecpar, static_cast<int>(input));
    const std::string file = "a " + std::string(format.name) + " file";
    throw OutputFailure(file_.targetPath(),
                        trial == AVERROR_EXPERIMENTAL
                            ? file + " holds " + stream + " only as an experimental feature"
                            : file + " cannot hold " + stream);
  }
  Check(result, "writing the header");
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
  // The video's pixel format comes from the first frame; a picture of a sequence further on may
  // hold alpha all the same.
  if (frame.hasAlpha && !alphaLeftOut_ && !PixelFormatHasAlpha(target_.pixelFormat)) {
    alphaLeftOut_ = true;
    StandardErrorLine()
        << "lumacurve: warning: \"" << file_.targetPath() << "\": frame " << frame.number
        << " holds alpha, which the video's " << av_get_pix_fmt_name(target_.pixelFormat)
        << ", chosen from the first frame, cannot hold: the alpha is left out (--pix-fmt "
           "chooses another)\n";
  }
  WriteCopiedPackets();
  AvFramePtr picture = converter_->Convert(frame.frame);
  picture->pts = EncoderTimestamp(frame);
  picture->pkt_duration =
      countsFrames_
          ? std::max<int64_t>(1, av_rescale_q(frame.duration, sourceTimeBase_, encoder_->time_base))
          : frame.duration;
  picture->sample_aspect_ratio = target_.sampleAspect;
  picture->colorspace = target_.matrix;
  picture->color_range = target_.range;
  picture->color_primaries = target_.primaries;
  picture->color_trc = target_.transfer;
  picture->chroma_location = target_.chromaLocation;
  picture->interlaced_frame = IsInterlaced(target_.fieldOrder);
  picture->top_field_first = ShowsTopFieldFirst(target_.fieldOrder);
  durations_[picture->pts] = picture->pkt_duration;
  Check(avcodec_send_frame(encoder_.get(), picture.get()),
        "encoding frame " + std::to_string(frame.number));
  WritePackets();
}

int64_t VideoOutput::EncoderTimestamp(const MediaFrame& frame) {
  if (!countsFrames_) {
    // A frame the source gave no time stamp follows the one before it by that one's duration,
    // as far as the source says it lasted.
    const int64_t pts = frame.timestamp ? *frame.timestamp
                        : lastPts_      ? *lastPts_ + std::max<int64_t>(1, lastDuration_)
                                        : 0;
    lastPts_ = pts;
    lastDuration_ = frame.duration;
    return pts;
  }
  int64_t pts = lastPts_ ? *lastPts_ + 1 : 0;
  bool moved = false;
  if (frame.timestamp) {
    // Counted from the first frame, so that a stream starting between two frames of its rate
    // keeps every later frame on the grid.
    if (!firstTimestamp_) {
      firstTimestamp_ = *frame.timestamp;
      firstPts_ = av_rescale_q(*frame.timestamp, sourceTimeBase_, encoder_->time_base);
    }
    const double frames = static_cast<double>(*frame.timestamp - *firstTimestamp_) *
                          av_q2d(av_div_q(sourceTimeBase_, encoder_->time_base));
    const int64_t nearest = std::llround(frames);
    moved = std::abs(frames - static_cast<double>(nearest)) > 0.25;
    pts = firstPts_ + nearest;
  }
  if (lastPts_ && pts <= *lastPts_) {
    pts = *lastPts_ + 1;
    moved = true;
  }
  if (moved && !warnedMoved_) {
    warnedMoved_ = true;
    StandardErrorLine() << "lumacurve: warning: \"" << file_.targetPath() << "\": a "
                        << container_->oformat->name << " file of " << encoder_->codec->name
                        << " video keeps one frame rate: frames off its grid of "
                        << RateText(av_inv_q(encoder_->time_base))
                        << " fps (a variable rate) are moved to the nearest free frame\n";
  }
  lastPts_ = pts;
  return pts;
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
