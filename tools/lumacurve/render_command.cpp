// The render command: options checked into a plan, a frame source and a frame sink chosen for
// the media on either side, and one render loop between them.
#include "render_command.h"

#include <hostkit/frame.h>
#include <hostkit/pixel_format.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "acv_curve.h"
#include "atomic_output.h"
#include "curve_order_warning.h"
#include "curve_points.h"
#include "effect_host.h"
#include "error_capture.h"
#include "frame_pattern.h"
#include "image_io.h"
#include "input_checks.h"
#include "interruption.h"
#include "keyframes.h"
#include "option_values.h"
#include "param_setting.h"
#include "picture_files.h"
#include "preset.h"
#include "preset_writer.h"
#include "progress_meter.h"
#include "proxy_scale.h"
#include "raw_frame.h"
#include "raw_stream.h"
#include "render_pipeline.h"
#include "same_file.h"
#include "video_input.h"
#include "video_output.h"

namespace lumacurve {
namespace {

// One picture file, a numbered sequence of them, a video file, or raw frames on a standard
// stream.
enum class Medium { Picture, Sequence, Video, Stream };

struct MediaPath {
  Medium medium = Medium::Picture;
  std::optional<FramePattern> pattern;
  bool raw = false;  // raw frames: "-", or files named .raw
};

// literal: the path names one file even where it reads as a frame pattern.
MediaPath ClassifyPath(const std::string& path, bool literal) {
  MediaPath media;
  if (IsStandardStream(path)) {
    media.medium = Medium::Stream;
    media.raw = true;
    return media;
  }
  if (!literal) media.pattern = ParseFramePattern(path);
  if (media.pattern) {
    media.medium = Medium::Sequence;
  } else if (IsVideoPath(path)) {
    media.medium = Medium::Video;
  }
  media.raw = IsRawPath(path);
  return media;
}

bool IsMultiFrame(Medium medium) { return medium != Medium::Picture; }

// What the options say, checked before the effect is loaded.
struct RenderPlan {
  std::optional<uint32_t> pixelFormat;
  hostkit::RenderOptions options;
  bool pixelAspectGiven = false;
  std::optional<DownsampleFactors> downsample;
  std::optional<SampleDepth> depth;
  std::optional<FrameSize> rawSize;
  uint64_t maxPixels = 0;
  MediaPath in;
  MediaPath out;
  std::vector<PictureFile> inputFiles;  // picture and sequence inputs
  std::vector<int64_t> videoFrames;     // a video input's frames picked by --frames, in order
  int64_t resumed = 0;                  // frames skipped as already written
  int jobs = 1;
  AVRational frameRate{25, 1};
  VideoEncoding encoding;
};

void Refuse(const std::string& what) { throw std::invalid_argument(what); }

void CheckMediaOptions(const RenderRequest& request, const RenderPlan& plan) {
  const bool videoOut = plan.out.medium == Medium::Video;
  const bool picksFrames = plan.in.medium == Medium::Sequence || plan.in.medium == Medium::Video;
  // One frame of a sequence or a video picked by --frames is one picture.
  const bool oneFrame =
      picksFrames && request.frames && ParseFrameList("--frames", *request.frames).size() == 1;
  // A file that is not there says so before what its frames would be.
  std::error_code error;
  if (plan.in.medium == Medium::Video && !std::filesystem::exists(request.input, error)) {
    Refuse("cannot read video \"" + request.input + "\": " + std::strerror(ENOENT));
  }
  if (IsMultiFrame(plan.in.medium) && plan.out.medium == Medium::Picture && !oneFrame) {
    Refuse("the output \"" + request.output + "\" is one picture; for the frames of \"" +
           request.input +
           "\" give a frame pattern (name.%04d.png, name.#.png), a video file or -" +
           (plan.in.medium == Medium::Video ? ", or pick one frame with --frames N" : ""));
  }
  if (request.frames && !picksFrames) {
    Refuse("--frames applies to a frame pattern or video input, not \"" + request.input + "\"");
  }
  // A video cut to some of its frames would leave its other streams to be cut with it.
  if (request.frames && plan.in.medium == Medium::Video && videoOut) {
    Refuse("--frames picks frames of the video \"" + request.input +
           "\" for pictures or raw frames, not for the video output \"" + request.output +
           "\", which takes every frame");
  }
  if (request.skipMissing && !(plan.in.medium == Medium::Sequence ||
                               (plan.in.medium == Medium::Video && request.frames))) {
    Refuse(
        "--skip-missing applies to a frame pattern input, or to the --frames of a video, not \"" +
        request.input + "\"");
  }
  if (request.resume && (!picksFrames || plan.out.medium != Medium::Sequence)) {
    Refuse("--resume applies to a frame pattern or video input and a frame pattern output, not \"" +
           request.input + "\" to \"" + request.output + "\"");
  }
  const auto videoOnly = [&](bool given, const std::string& option) {
    if (given && !videoOut) {
      Refuse(option + " applies to a video output, not \"" + request.output + "\"");
    }
  };
  videoOnly(request.codec.has_value(), "--codec");
  videoOnly(request.pixFmt.has_value(), "--pix-fmt");
  videoOnly(request.quality.has_value(), "--quality");
  videoOnly(request.crf.has_value(), "--crf");
  // NaN would reach the encoder as its default, and a scale beyond the encoders' largest
  // quantiser overflows their integer lambda.
  constexpr int kLargestQuality = FF_LAMBDA_MAX / FF_QP2LAMBDA;
  const auto refuseValue = [](const char* option, double value, const std::string& range) {
    std::ostringstream text;
    text << option << ": \"" << value << "\" is not a number " << range;
    Refuse(text.str());
  };
  if (request.quality && !(*request.quality >= 0.0 && *request.quality <= kLargestQuality)) {
    refuseValue("--quality", *request.quality, "from 0 to " + std::to_string(kLargestQuality));
  }
  if (request.crf && !(*request.crf >= 0.0 && std::isfinite(*request.crf))) {
    refuseValue("--crf", *request.crf, "of 0 or more");
  }
  videoOnly(request.frameRate.has_value(), "--frame-rate");
  if (request.frameRate && plan.in.medium == Medium::Video) {
    Refuse("--frame-rate applies to a video made from pictures or raw frames; \"" + request.input +
           "\" keeps its own");
  }
  if (plan.depth && !plan.out.raw && !videoOut && plan.out.medium != Medium::Stream) {
    const std::string written = plan.out.pattern ? FramePath(*plan.out.pattern, 0) : request.output;
    if (WritableDepth(written, *plan.depth) != *plan.depth) {
      const SampleDepth sixteen = WritableDepth(written, SampleDepth::Uint16);
      if (sixteen == SampleDepth::Float) {
        Refuse("--depth " + *request.depth + ": \"" + request.output +
               "\" holds floats, not 16-bit integers (--depth float keeps every 16-bit level)");
      }
      Refuse("--depth " + *request.depth + ": \"" + request.output +
             "\" cannot hold samples that deep (its format holds " +
             (sixteen == SampleDepth::Uint8 ? "8 bits" : "8 or 16 bits") + ")");
    }
  }
  if (plan.depth && (plan.out.raw || videoOut)) {
    Refuse("--depth does not apply to the " + std::string(videoOut ? "video" : "raw") +
           " output \"" + request.output + "\", which is written in " +
           (videoOut ? "its encoder's pixel format" : "the --pixel-format"));
  }
}

// An output frame may name its own input, through a pattern spelled differently ("%04d" and "#",
// "." and ".."), or another frame's ("x%d.png" into "x1%d.png": frame 1's output is frame 11's
// input), which the render would replace before reading it, or after.
void RefuseOutputsOverInputs(const RenderRequest& request, const RenderPlan& plan,
                             const std::map<FileIdentity, std::string>& inputs) {
  if (!plan.out.pattern) return;
  for (const PictureFile& file : plan.inputFiles) {
    const std::string output = FramePath(*plan.out.pattern, file.number);
    const std::optional<FileIdentity> identity = IdentityOf(output);
    if (!identity) continue;
    const auto input = inputs.find(*identity);
    if (input == inputs.end()) continue;
    const std::string which =
        input->second == file.path ? "" : ", for frame " + std::to_string(file.number) + ",";
    Refuse("the output \"" + request.output + "\" names" + which + " the input frame \"" +
           input->second + "\"; give it another name");
  }
}

// Whether a frame's output counts as done for --resume: written, since each picture is renamed
// into place only once it is complete, and not empty.
bool IsWritten(const std::string& output) {
  std::error_code error;
  return std::filesystem::is_regular_file(output, error) &&
         std::filesystem::file_size(output, error) > 0;
}

// The input pictures of a sequence: the listed frames, or every one that exists; missing ones
// are an error unless skipped, and with --resume the frames already written are left out.
void PlanSequence(const RenderRequest& request, RenderPlan& plan) {
  const FramePattern& pattern = *plan.in.pattern;
  const std::vector<int64_t> numbers =
      request.frames ? ParseFrameList("--frames", *request.frames) : ExistingFrames(pattern);
  if (numbers.empty()) Refuse("no file matches the frame pattern \"" + request.input + "\"");
  std::map<FileIdentity, std::string> inputs;
  for (const int64_t number : numbers) {
    PictureFile file{number, FramePath(pattern, number)};
    std::error_code error;
    if (!std::filesystem::is_regular_file(file.path, error)) {
      if (request.skipMissing) continue;
      throw std::runtime_error("input frame " + std::to_string(number) + " is missing: \"" +
                               file.path + "\" (--skip-missing renders the others)");
    }
    if (const std::optional<FileIdentity> identity = IdentityOf(file.path)) {
      inputs.emplace(*identity, file.path);
    }
    const std::optional<std::string> output =
        plan.out.pattern ? std::optional(FramePath(*plan.out.pattern, number)) : std::nullopt;
    if (request.savePreset) {
      const bool overInput = NamesSameFile(*request.savePreset, file.path);
      if (overInput || (output && NamesSameFile(*request.savePreset, *output))) {
        Refuse("--save-preset: \"" + *request.savePreset + "\" is a frame of the render's " +
               (overInput ? "input" : "output"));
      }
    }
    if (request.resume && IsWritten(FramePath(*plan.out.pattern, number))) {
      ++plan.resumed;
      continue;
    }
    plan.inputFiles.push_back(std::move(file));
  }
  if (plan.inputFiles.empty() && plan.resumed == 0) {
    Refuse("none of the frames of \"" + request.input + "\" exists");
  }
  RefuseOutputsOverInputs(request, plan, inputs);
}

RenderPlan PlanRender(const RenderRequest& request) {
  RenderPlan plan;
  if (request.pixelFormat) {
    try {
      plan.pixelFormat = hostkit::PixelFormatFromName(*request.pixelFormat);
    } catch (const std::invalid_argument& error) {
      throw std::invalid_argument(std::string("--pixel-format: ") + error.what());
    }
  }
  if (request.downsample) {
    plan.downsample = ParseDownsample("--downsample", *request.downsample);
    plan.options.downsampleX = plan.downsample->x;
    plan.options.downsampleY = plan.downsample->y;
  }
  if (request.pixelAspect) {
    plan.options.pixelAspectRatio = ParseRational("--pixel-aspect", *request.pixelAspect);
    plan.pixelAspectGiven = true;
  }
  if (request.depth) plan.depth = ParseDepth("--depth", *request.depth);
  if (request.frameRate) {
    const VXRational rate = ParseRational("--frame-rate", *request.frameRate);
    plan.frameRate = AVRational{rate.num, static_cast<int>(rate.den)};
  }
  if (request.jobs) {
    if (*request.jobs < 1) Refuse("-j: \"" + std::to_string(*request.jobs) + "\" is not 1 or more");
    plan.jobs = *request.jobs;
  } else {
    plan.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  plan.encoding = VideoEncoding{request.codec, request.pixFmt, request.quality, request.crf};

  // A file whose name holds "#", "@" or "%" is that file; and one picture gives one output, so a
  // name of that kind is the picture's own rather than a pattern of one frame, as is a video's.
  std::error_code error;
  plan.in = ClassifyPath(request.input, std::filesystem::is_regular_file(request.input, error));
  // GIF, WebP, ICO and APNG name video formats too: one still picture of them is a picture.
  if (plan.in.medium == Medium::Video && IsStillPicture(request.input)) {
    plan.in.medium = Medium::Picture;
  }
  plan.out = ClassifyPath(request.output,
                          plan.in.medium == Medium::Picture || IsVideoPath(request.output));
  if (plan.in.raw && !request.rawSize) {
    Refuse("--raw-size WxH is required to read the raw frame" +
           std::string(plan.in.medium == Medium::Stream ? "s on standard input" : "") + " \"" +
           request.input + "\"");
  }
  if (!plan.in.raw && request.rawSize) {
    Refuse("--raw-size applies to a raw input (.raw or -) only, not \"" + request.input + "\"");
  }
  // Every output is written beside its target and renamed over it: one naming the input would
  // replace the source it is made from, and a preset saved over either would replace a picture.
  if (NamesSameFile(request.input, request.output)) {
    Refuse("the output \"" + request.output + "\" is the input; give it another name");
  }
  if (request.savePreset) {
    if (IsAcvPath(*request.savePreset)) {
      Refuse("--save-preset writes a JSON preset, not a curves file: \"" + *request.savePreset +
             "\"");
    }
    for (const std::string* other : {&request.input, &request.output}) {
      if (NamesSameFile(*request.savePreset, *other)) {
        Refuse("--save-preset: \"" + *request.savePreset + "\" is the render's " +
               (other == &request.input ? "input" : "output"));
      }
    }
  }
  if (request.maxPixels && *request.maxPixels < 1) {
    Refuse("--max-pixels: \"" + std::to_string(*request.maxPixels) + "\" is not 1 or more");
  }
  plan.maxPixels =
      request.maxPixels ? static_cast<uint64_t>(*request.maxPixels) : hostkit::MaxFramePixels();
  if (request.rawSize) {
    plan.rawSize = ParseFrameSize("--raw-size", *request.rawSize);
    CheckDeclaredPixels(request.input, plan.rawSize->width, plan.rawSize->height, plan.maxPixels);
    if (plan.downsample) {
      LimitedProxySize(request.input, *plan.rawSize, *plan.downsample, plan.maxPixels);
    }
  }
  std::error_code outputError;
  if (std::filesystem::is_directory(request.output, outputError)) {
    Refuse("the output \"" + request.output + "\" is a directory; give the name of a file in it");
  }
  CheckMediaOptions(request, plan);
  if (!plan.out.raw && plan.out.medium == Medium::Picture) CheckImageWritable(request.output);
  if (!plan.out.raw && plan.out.medium == Medium::Sequence) {
    CheckImageWritable(FramePath(*plan.out.pattern, 0));
  }
  if (plan.in.medium == Medium::Picture) plan.inputFiles.push_back({0, request.input});
  if (plan.in.medium == Medium::Sequence) PlanSequence(request, plan);
  // A video is decoded from its start, so its frames come in their own order.
  if (plan.in.medium == Medium::Video && request.frames) {
    plan.videoFrames = ParseFrameList("--frames", *request.frames);
    std::sort(plan.videoFrames.begin(), plan.videoFrames.end());
  }
  return plan;
}

hostkit::ParamValues ValuesFor(const RenderRequest& request, const hostkit::ParamModel& model) {
  hostkit::ParamValues values = hostkit::DefaultParamValues(model);
  if (request.preset) ApplyPreset(*request.preset, model, values);
  for (const std::string& setting : request.settings) ApplySetting(setting, model, values);
  return values;
}

Keyframes KeyframesFor(const RenderRequest& request, const hostkit::ParamModel& model) {
  if (!request.preset) return {};
  return KeyframesOfPreset(*request.preset, request.settings, model);
}

// The pixel format a non-video source's frames are matched against when choosing the encoder's:
// pictures are RGB, with alpha when they have it; raw frames are what their format holds.
AVPixelFormat ReferenceFormat(bool yuv, const MediaFrame& first) {
  const bool deep = first.depth != SampleDepth::Uint8;
  if (yuv) return deep ? AV_PIX_FMT_YUV444P16LE : AV_PIX_FMT_YUV444P;
  if (first.hasAlpha) return deep ? AV_PIX_FMT_RGBA64LE : AV_PIX_FMT_RGBA;
  return deep ? AV_PIX_FMT_RGB48LE : AV_PIX_FMT_RGB24;
}

VideoStreamFacts FactsFor(const VideoInput* input, const MediaFrame& first, uint32_t effectFormat,
                          const RenderPlan& plan) {
  VideoStreamFacts facts;
  if (input != nullptr) {
    facts.picture = input->picture();
    facts.timeBase = input->timeBase();
    facts.frameRate = input->frameRate();
    if (plan.downsample) {
      // A proxy keeps the picture's shape: its pixels widen where the width shrank more.
      AVRational aspect =
          facts.picture.sampleAspect.num > 0 ? facts.picture.sampleAspect : AVRational{1, 1};
      const auto factor = [](VXRational r) {
        return av_d2q(static_cast<double>(r.num) / static_cast<double>(r.den), 1 << 20);
      };
      facts.picture.sampleAspect =
          av_div_q(av_mul_q(aspect, factor(plan.downsample->y)), factor(plan.downsample->x));
    }
  } else {
    const bool rgbFormat = effectFormat == VX_PIXEL_FORMAT_BGRA_8U ||
                           effectFormat == VX_PIXEL_FORMAT_BGRA_16U ||
                           effectFormat == VX_PIXEL_FORMAT_BGRA_32F;
    facts.picture.pixelFormat = ReferenceFormat(plan.in.raw && !rgbFormat, first);
    facts.picture.matrix = AVCOL_SPC_BT709;
    facts.picture.range = AVCOL_RANGE_MPEG;
    facts.timeBase = av_inv_q(plan.frameRate);
    facts.frameRate = plan.frameRate;
  }
  facts.picture.width = first.frame.width();
  facts.picture.height = first.frame.height();
  return facts;
}

// A source that hands out an already read first frame before the rest.
FrameSource WithFirst(MediaFrame first, FrameSource rest) {
  auto pending = std::make_shared<std::optional<MediaFrame>>(std::move(first));
  FrameSource source;
  source.total = rest.total;
  source.next = [pending, next = rest.next]() -> std::optional<MediaFrame> {
    if (pending->has_value()) {
      std::optional<MediaFrame> frame = std::move(*pending);
      pending->reset();
      return frame;
    }
    return next();
  };
  return source;
}

// With keyframes every frame takes its values from the keys around it, and between two keys the
// points move in straight lines, so a curve in X order at every key stays in order between them.
void WarnAboutCurveOrderOverFrames(const hostkit::ParamValues& values, const Keyframes& keyframes) {
  std::set<int64_t> frames;
  for (const KeyframeTrack& track : keyframes.tracks) {
    for (const Keyframe& key : track.keys) frames.insert(key.frame);
  }
  if (frames.empty()) {
    WarnAboutCurveOrder(values, std::cerr);
    return;
  }
  for (const int64_t frame : frames) {
    hostkit::ParamValues atFrame = values;
    ApplyKeyframes(keyframes, frame, atFrame);
    if (const std::optional<std::string> warning = CurveOrderWarning(UsedCurvePoints(atFrame))) {
      StandardErrorLine() << "lumacurve: warning: at frame " << frame << ", " << *warning << '\n';
      return;
    }
  }
}

int Render(const RenderRequest& request, const RenderPlan& planned, const std::string& plugin) {
  const auto started = std::chrono::steady_clock::now();
  RenderPlan plan = planned;
  const std::unique_ptr<hostkit::Host> host = StartEffectHost(plugin);
  const hostkit::ParamValues values = ValuesFor(request, host->params());
  const Keyframes keyframes = KeyframesFor(request, host->params());
  WarnAboutCurveOrderOverFrames(values, keyframes);
  // A preset that could not be saved should fail the command before it writes its output.
  if (request.savePreset) {
    const AtomicOutput probe(*request.savePreset);
  }
  const bool batch = IsMultiFrame(plan.in.medium);
  // Frames are the unit of parallel work in a batch, so each file is read and written by the one
  // thread that renders its frame; a single picture keeps the image library's own threads.
  if (batch) ReadAndWriteOnCallingThreads();
  // --resume found every frame written.
  const auto allWritten = [&] {
    if (!request.quiet) {
      std::cerr << "lumacurve: all " << plan.resumed << " frames of \"" << request.output
                << "\" exist already\n";
    }
    return 0;
  };
  if (batch && plan.inputFiles.empty() && plan.in.medium == Medium::Sequence) return allWritten();

  std::shared_ptr<VideoInput> videoInput;
  std::shared_ptr<CopiedPackets> copied;
  uint32_t effectFormat = plan.pixelFormat.value_or(VX_PIXEL_FORMAT_VUYA_601_32F);
  FrameSource source;
  if (plan.in.medium == Medium::Video) {
    videoInput = std::make_shared<VideoInput>(request.input, plan.maxPixels);
    const VideoPicture& picture = videoInput->picture();
    if (!plan.pixelFormat) effectFormat = EffectFormatForVideo(picture);
    if (!plan.pixelAspectGiven && picture.sampleAspect.num > 0 && picture.sampleAspect.den > 0) {
      plan.options.pixelAspectRatio =
          VXRational{picture.sampleAspect.num, static_cast<uint32_t>(picture.sampleAspect.den)};
    }
    const FrameSize full{picture.width, picture.height};
    const FrameSize size =
        plan.downsample ? LimitedProxySize(request.input, full, *plan.downsample, plan.maxPixels)
                        : full;
    if (plan.out.medium == Medium::Video) {
      copied = std::make_shared<CopiedPackets>();
      videoInput->CopyOtherStreamsTo(copied);
    }
    VideoFramePick pick{plan.videoFrames, request.skipMissing, {}};
    // A video's frames are found written only as they are decoded.
    if (request.resume) {
      pick.written = [pattern = *plan.out.pattern, &resumed = plan.resumed](int64_t number) {
        if (!IsWritten(FramePath(pattern, number))) return false;
        ++resumed;
        return true;
      };
    }
    source = MakeVideoSource(videoInput, effectFormat, size, std::move(pick));
  } else if (plan.in.medium == Medium::Stream) {
    source = MakeRawInputSource(effectFormat, *plan.rawSize, plan.downsample);
  } else {
    source = MakePictureSource(plan.inputFiles, PictureReading{effectFormat, plan.rawSize,
                                                               plan.downsample, plan.maxPixels});
  }

  std::optional<MediaFrame> first = source.next();
  if (!first && plan.resumed > 0) return allWritten();
  if (!first) throw std::runtime_error("\"" + request.input + "\" holds no frames");
  // A video output takes its size from the first frame; otherwise it is read with the others.
  if (plan.out.medium == Medium::Video) LoadFrame(*first);

  FrameSink sink;
  switch (plan.out.medium) {
    case Medium::Picture:
      // One frame, in place once written.
      sink = MakePictureSink([path = request.output](int64_t) { return path; }, plan.depth);
      sink.independent = true;
      break;
    case Medium::Sequence:
      sink = MakePictureSink(
          [pattern = *plan.out.pattern](int64_t number) { return FramePath(pattern, number); },
          plan.depth);
      sink.independent = true;
      break;
    case Medium::Stream:
      sink = MakeRawOutputSink();
      break;
    case Medium::Video:
      sink = MakeVideoSink(std::make_shared<VideoOutput>(
          request.output, plan.encoding, FactsFor(videoInput.get(), *first, effectFormat, plan),
          effectFormat, videoInput.get(), copied));
      break;
  }
  FrameSource frames = WithFirst(std::move(*first), std::move(source));

  const hostkit::RenderOptions options = plan.options;
  const RenderFrame render = [&](MediaFrame& frame) {
    hostkit::ParamValues frameValues = values;
    ApplyKeyframes(keyframes, frame.number, frameValues);
    hostkit::Frame rendered(frame.frame.pixelFormat(), frame.frame.width(), frame.frame.height());
    const hostkit::CommandResult result = host->Render(frame.frame, rendered, options, frameValues);
    if (!result.ok() || result.hasMessage) {
      throw std::runtime_error("rendering frame " + std::to_string(frame.number) + " of \"" +
                               request.input + "\": " + result.Describe());
    }
    frame.frame = std::move(rendered);
  };
  ProgressMeter progress(frames.total, batch && !request.quiet && StandardErrorIsTerminal(),
                         batch && !request.quiet, started);
  RunPipeline(frames, sink, render, batch ? plan.jobs : 1, [&progress] { progress.FrameDone(); });
  progress.Finish();
  if (request.savePreset) SavePreset(*request.savePreset, host->params(), values, keyframes);
  return 0;
}

}  // namespace

int RunRenderCommand(const RenderRequest& request, const std::string& pluginPath) {
  const RenderPlan plan = PlanRender(request);
  // Failures come back as result codes and become one line each; FFmpeg's own log would add
  // more lines of its own.
  av_log_set_level(AV_LOG_QUIET);
  WatchForInterruption();
  try {
    return Render(request, plan, pluginPath);
  } catch (const Interrupted& interrupted) {
    std::cerr << "lumacurve: " << interrupted.Message() << '\n';
    return interrupted.ExitStatus();
  }
}

}  // namespace lumacurve
