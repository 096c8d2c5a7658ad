// Video through lumacurve render: every frame exactly as a render of the decoded frame in the
// format that keeps the source's depth and matrix, the other streams copied bit for bit, the
// time stamps and tags kept; codecs by extension, proxies and raw pipes at full depth.
#include <gtest/gtest.h>
#include <hostkit/pixel_format.h>
#include <vxfx/vxfx_suites.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "media_test_support.h"

namespace {

using cli_test::RunResult;
using media_test::kEffectArgs;
using media_test::Shell;

class VideoRender : public cli_test::CliTest {
 protected:
  RunResult Run(const std::string& command) { return Shell(dir_.string(), command); }
  std::string Output(const std::string& command) {
    const RunResult run = Run(command);
    EXPECT_EQ(run.exitCode, 0) << command << ": " << run.err;
    return run.out;
  }
  // A clip of testsrc2 with a sine on a second stream, time stamps starting at 2 s.
  void MakeClip(const std::string& name, const std::string& pixelFormat, const std::string& colour,
                const std::string& audio = "-c:a flac", const std::string& range = "tv") {
    Output(
        "ffmpeg -y -v error -f lavfi -i testsrc2=size=48x32:rate=25:duration=0.24 -f lavfi -i "
        "sine=duration=0.24 -pix_fmt " +
        pixelFormat + " -colorspace " + colour + " -color_primaries " + colour + " -color_trc " +
        colour + " -color_range " + range + " -c:v ffv1 " + audio + " -output_ts_offset 2 " + name);
  }
  std::string Probe(const std::string& entries, const std::string& file,
                    const std::string& select = "v") {
    return Output("ffprobe -v error -select_streams " + select + " -show_entries " + entries +
                  " -of csv=p=0 " + file);
  }
};

// Planar Y, U, V frames (or Y alone, for grey) as ffmpeg's rawvideo holds them.
struct PlanarLayout {
  int width = 0;
  int height = 0;
  int chromaShiftX = 0;
  int chromaShiftY = 0;
  int bytes = 1;  // per sample
  bool grey = false;
  size_t PlaneSamples(int plane) const {
    return plane == 0 ? size_t(width) * size_t(height)
                      : size_t(width >> chromaShiftX) * size_t(height >> chromaShiftY);
  }
  size_t FrameBytes() const {
    return (PlaneSamples(0) + (grey ? 0 : 2 * PlaneSamples(1))) * size_t(bytes);
  }
};

int Sample(const std::vector<std::byte>& data, size_t at, int bytes) {
  if (bytes == 1) return int(data[at]);
  return int(data[at]) | (int(data[at + 1]) << 8);
}

void PutSample(std::vector<std::byte>& data, size_t at, int bytes, int value) {
  data[at] = std::byte(value & 0xff);
  if (bytes == 2) data[at + 1] = std::byte(value >> 8);
}

// What lumacurve must write for the decoded frames `in`: each frame handed to the effect in
// `format` (chroma repeated over its block, neutral for grey; float formats at the levels of the
// depth and range), rendered through hostkit, and quantised back (chroma taken from the block's
// first pixel).
std::vector<std::byte> ExpectedFrames(const std::vector<std::byte>& in, const PlanarLayout& l,
                                      int depth, bool fullRange, uint32_t format) {
  const double scale = std::ldexp(1.0, depth - 8);
  const double maxCode = std::ldexp(1.0, depth) - 1;
  const double yZero = fullRange ? 0 : 16 * scale;
  const double ySpan = fullRange ? maxCode : 219 * scale;
  const double cZero = 128 * scale;
  const double cSpan = fullRange ? maxCode : 224 * scale;
  const bool isFloat = hostkit::BytesPerPixel(format) == 16;
  std::vector<std::byte> out(in.size());
  const size_t planeStart[3] = {0, l.PlaneSamples(0) * size_t(l.bytes),
                                (l.PlaneSamples(0) + l.PlaneSamples(1)) * size_t(l.bytes)};
  const int chromaWidth = l.width >> l.chromaShiftX;
  for (size_t base = 0; base < in.size(); base += l.FrameBytes()) {
    hostkit::Frame frame(format, l.width, l.height);
    const auto at = [&](int plane, int x, int y) {
      const int w = plane == 0 ? l.width : chromaWidth;
      return base + planeStart[plane] + (size_t(y) * size_t(w) + size_t(x)) * size_t(l.bytes);
    };
    for (int y = 0; y < l.height; ++y) {
      for (int x = 0; x < l.width; ++x) {
        const int cx = x >> l.chromaShiftX;
        const int cy = y >> l.chromaShiftY;
        const int luma = Sample(in, at(0, x, y), l.bytes);
        const int cb = l.grey ? int(cZero) : Sample(in, at(1, cx, cy), l.bytes);
        const int cr = l.grey ? int(cZero) : Sample(in, at(2, cx, cy), l.bytes);
        if (isFloat) {
          float* p = frame.RowAs<float>(y) + 4 * x;
          p[0] = float((cr - cZero) / cSpan);
          p[1] = float((cb - cZero) / cSpan);
          p[2] = float((luma - yZero) / ySpan);
          p[3] = 1.0f;
        } else {
          uint8_t* p = frame.RowAs<uint8_t>(y) + 4 * x;
          p[0] = uint8_t(cr);
          p[1] = uint8_t(cb);
          p[2] = uint8_t(luma);
          p[3] = 255;
        }
      }
    }
    const hostkit::Frame rendered = cli_test::RenderThroughHost(frame, media_test::kEffectValues);
    const auto code = [&](int x, int y, int channel) {
      if (!isFloat) return int(rendered.RowAs<uint8_t>(y)[4 * x + channel]);
      const double zero = channel == 2 ? yZero : cZero;
      const double span = channel == 2 ? ySpan : cSpan;
      const double value =
          std::floor(zero + double(rendered.RowAs<float>(y)[4 * x + channel]) * span + 0.5);
      return int(std::clamp(value, 0.0, maxCode));
    };
    for (int y = 0; y < l.height; ++y) {
      for (int x = 0; x < l.width; ++x) {
        PutSample(out, at(0, x, y), l.bytes, code(x, y, 2));
        if (l.grey) continue;
        if ((x & ((1 << l.chromaShiftX) - 1)) == 0 && (y & ((1 << l.chromaShiftY) - 1)) == 0) {
          PutSample(out, at(1, x >> l.chromaShiftX, y >> l.chromaShiftY), l.bytes, code(x, y, 1));
          PutSample(out, at(2, x >> l.chromaShiftX, y >> l.chromaShiftY), l.bytes, code(x, y, 0));
        }
      }
    }
  }
  return out;
}

TEST_F(VideoRender, FramesStreamsTimeStampsAndTagsSurviveTheRoundTrip) {
  struct Case {
    std::string pixelFormat;
    std::string colour;
    std::string range;
    PlanarLayout layout;
    int depth;
    uint32_t effectFormat;
  };
  const std::vector<Case> cases = {
      {"yuv422p10le", "bt709", "tv", {48, 32, 1, 0, 2}, 10, VX_PIXEL_FORMAT_VUYA_709_32F},
      {"yuv420p", "smpte170m", "tv", {48, 32, 1, 1, 1}, 8, VX_PIXEL_FORMAT_VUYA_601_8U},
      // Grey goes as Y beside neutral chroma: the codes themselves at 8 bits in studio range,
      // float levels otherwise.
      {"gray", "smpte170m", "tv", {48, 32, 0, 0, 1, true}, 8, VX_PIXEL_FORMAT_VUYA_601_8U},
      {"gray16le", "bt709", "pc", {48, 32, 0, 0, 2, true}, 16, VX_PIXEL_FORMAT_VUYA_709_32F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pixelFormat);
    MakeClip("in.mkv", c.pixelFormat, c.colour, "-c:a flac", c.range);
    Output("$LC render in.mkv out.mkv -q -j 2 " + kEffectArgs);
    Output("ffmpeg -y -v error -i in.mkv -f rawvideo -pix_fmt " + c.pixelFormat + " in.yuv");
    Output("ffmpeg -y -v error -i out.mkv -f rawvideo -pix_fmt " + c.pixelFormat + " out.yuv");
    const std::vector<std::byte> decoded = cli_test::ReadBytes(Path("in.yuv"));
    ASSERT_EQ(decoded.size(), 6 * c.layout.FrameBytes());
    EXPECT_TRUE(cli_test::ReadBytes(Path("out.yuv")) ==
                ExpectedFrames(decoded, c.layout, c.depth, c.range == "pc", c.effectFormat));
    // The effect did change the colour pictures, so the comparison above means something; grey
    // has no saturation for these settings to act on, so it must come back bit for bit.
    EXPECT_EQ(cli_test::ReadBytes(Path("out.yuv")) == decoded, c.layout.grey);

    EXPECT_EQ(Output("ffmpeg -y -v error -i in.mkv -map 0:a -c copy -f md5 -"),
              Output("ffmpeg -y -v error -i out.mkv -map 0:a -c copy -f md5 -"));
    const std::string tags =
        "stream=codec_name,pix_fmt,width,height,sample_aspect_ratio,color_range,color_space,"
        "color_primaries,color_transfer,r_frame_rate,avg_frame_rate";
    EXPECT_EQ(Probe(tags, "out.mkv"), Probe(tags, "in.mkv"));
    EXPECT_EQ(Probe("packet=pts,duration", "out.mkv"), Probe("packet=pts,duration", "in.mkv"));
    EXPECT_EQ(Probe("packet=pts,duration", "out.mkv", "a"),
              Probe("packet=pts,duration", "in.mkv", "a"));
    EXPECT_EQ(media_test::Lines(Probe("packet=pts", "out.mkv")).size(), 6u);
    // Durations agree to the container's millisecond.
    const double inEnd =
        std::stod(Output("ffprobe -v error -show_entries format=duration "
                         "-of csv=p=0 in.mkv"));
    const double outEnd =
        std::stod(Output("ffprobe -v error -show_entries format=duration "
                         "-of csv=p=0 out.mkv"));
    EXPECT_NEAR(outEnd, inEnd, 0.0015);
    std::filesystem::remove(Path("out.mkv"));
  }
}

// Frames of an MPEG program stream may come without a time stamp (here all but the first, in
// larger pictures the last): each follows the frame before it by that frame's duration, in
// containers that keep the source's times as in those that count frames.
TEST_F(VideoRender, FramesWithoutATimeStampFollowTheOneBefore) {
  Output(
      "ffmpeg -y -v error -f lavfi -i testsrc2=size=48x32:rate=25:duration=0.24 -c:v mpeg2video "
      "in.mpeg");
  const std::string frames = "ffprobe -v error -select_streams v -of default=nw=1:nk=1 ";
  const std::vector<std::string> source =
      media_test::Lines(Output(frames + "-show_entries frame=pts in.mpeg"));
  ASSERT_EQ(source.size(), 6u);
  ASSERT_EQ(source.back(), "N/A") << "the source's last frame has a time stamp after all";
  for (const std::string output : {"out.mkv", "out.nut", "out.mp4"}) {
    SCOPED_TRACE(output);
    Output("$LC render in.mpeg " + output + " -q");
    const std::vector<std::string> times =
        media_test::Lines(Output(frames + "-show_entries frame=pts_time " + output));
    ASSERT_EQ(times.size(), 6u);
    for (size_t i = 1; i < times.size(); ++i) {
      EXPECT_NEAR(std::stod(times[i]) - std::stod(times[i - 1]), 0.04, 1e-6) << "frame " << i;
    }
  }
}

// A Matroska file's attachments (a font for its subtitles) and chapters go on with it.
TEST_F(VideoRender, AttachmentsAndChaptersAreKept) {
  std::ofstream(Path("font.ttf")) << "not really a font, but bytes to carry";
  std::ofstream(Path("notes.txt")) << "an attachment of no codec the libraries know";
  std::ofstream(Path("chapters.txt"))
      << ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=120\ntitle=One\n"
         "[CHAPTER]\nTIMEBASE=1/1000\nSTART=120\nEND=240\ntitle=Two\n";
  Output(
      "ffmpeg -y -v error -f lavfi -i testsrc2=size=48x32:rate=25:duration=0.24 "
      "-i chapters.txt -map 0 -map_chapters 1 -c:v ffv1 -attach font.ttf "
      "-metadata:s:t:0 mimetype=application/x-truetype-font -attach notes.txt "
      "-metadata:s:t:1 mimetype=text/plain in.mkv");
  Output("$LC render in.mkv out.mkv -q " + kEffectArgs);
  Output(
      "ffmpeg -y -v error -dump_attachment:t:0 font-out.ttf -dump_attachment:t:1 notes-out.txt "
      "-i out.mkv -f null - || true");
  EXPECT_EQ(cli_test::ReadBytes(Path("font-out.ttf")), cli_test::ReadBytes(Path("font.ttf")));
  EXPECT_EQ(cli_test::ReadBytes(Path("notes-out.txt")), cli_test::ReadBytes(Path("notes.txt")));
  EXPECT_EQ(Probe("stream_tags=filename,mimetype", "out.mkv", "t"),
            Probe("stream_tags=filename,mimetype", "in.mkv", "t"));
  const std::string chapters = "ffprobe -v error -show_chapters -of csv=p=0 ";
  EXPECT_EQ(Output(chapters + "out.mkv"), Output(chapters + "in.mkv"));
  // QuickTime keeps its chapters in a text track, which the demuxer shows as a data stream it
  // reads nothing from: the chapters go on, into QuickTime (which writes such a track again) as
  // into Matroska.
  Output(
      "ffmpeg -y -v error -f lavfi -i testsrc2=size=48x32:rate=25:duration=0.24 "
      "-i chapters.txt -map 0 -map_chapters 1 -c:v prores_ks in.mov");
  const std::string times =
      "ffprobe -v error -show_entries chapter=start_time,end_time:chapter_tags=title -of csv=p=0 ";
  for (const std::string output : {"out.mov", "out.mkv"}) {
    SCOPED_TRACE(output);
    Output("$LC render in.mov " + output + " -q");
    EXPECT_EQ(Output(times + output), Output(times + "in.mov"));
  }
  // A container without attachments refuses them rather than dropping them.
  const RunResult intoMp4 = media_test::Shell(dir_.string(), "$LC render in.mkv out.mp4 -q");
  EXPECT_NE(intoMp4.exitCode, 0);
  EXPECT_NE(intoMp4.err.find("cannot hold attachment stream"), std::string::npos) << intoMp4.err;
}

TEST_F(VideoRender, CodecsByExtensionKeepTheDepthAndGiveTheSameBytesAtAnyJobCount) {
  MakeClip("in.mkv", "yuv420p10le", "bt709", "-an");
  struct Case {
    std::string output;
    std::string expected;  // codec, profile, pixel format
  };
  const std::vector<Case> cases = {
      {"a.mov", "prores,HQ,yuv422p10le"},
      {"a.mkv", "ffv1,unknown,yuv420p10le"},
      {"a.mp4", "h264,High 10,yuv420p10le"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    Output("$LC render in.mkv " + c.output + " -q -j 1 " + kEffectArgs);
    EXPECT_EQ(Probe("stream=codec_name,profile,pix_fmt", c.output), c.expected + "\n");
    EXPECT_EQ(Probe("stream=color_space,color_primaries", c.output), "bt709,bt709\n");
    Output("$LC render in.mkv j3-" + c.output + " -q -j 3 " + kEffectArgs);
    EXPECT_TRUE(cli_test::ReadBytes(Path(c.output)) == cli_test::ReadBytes(Path("j3-" + c.output)));
  }
}

// A file that cannot say its range is read back as studio range, so full-range levels are written
// in studio range, with a warning; where the range is kept, nothing is said (nor that the clip,
// whose time stamps start at 2 s, is short of frames).
TEST_F(VideoRender, LevelsOfARangeTheFileCannotKeepAreWrittenInTheRangeItIsReadIn) {
  struct Case {
    std::string pixelFormat, range, output, warning;
  };
  const std::vector<Case> cases = {
      {"yuv444p", "pc", "full.avi", "keeps no full range: the video is written in studio range"},
      {"yuv444p", "pc", "full.mkv", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string input = "in-" + c.pixelFormat + "-" + c.range + ".mkv";
    MakeClip(input, c.pixelFormat, "bt709", "-an", c.range);
    const RunResult run = Run("$LC render " + input + " " + c.output + " --codec ffv1 -q");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    if (c.warning.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
    }
    // Both as full-range grey, as a player shows their luma.
    const auto luma = [&](const std::string& file) {
      return Output("ffmpeg -v error -i " + file +
                    " -fps_mode passthrough -f rawvideo -pix_fmt gray -");
    };
    const std::string source = luma(input);
    const std::string rendered = luma(c.output);
    ASSERT_EQ(rendered.size(), source.size());
    int worst = 0;
    for (size_t i = 0; i < source.size(); ++i) {
      worst = std::max(worst, std::abs(int(uint8_t(source[i])) - int(uint8_t(rendered[i]))));
    }
    EXPECT_LE(worst, 1);
  }
}

// An untouched render gives back every code of the source, alpha included, where the output is
// deeper than the source (alpha widened by repeating its bits, as libswscale narrows it back), and
// a palette's colours as the 8-bit RGB they stand for.
TEST_F(VideoRender, UntouchedAlphaAndPaletteColoursComeBackCodeForCode) {
  struct Case {
    std::string input;
    std::string encoding;  // ffmpeg's options for a testsrc2 clip
    std::string renderOptions;
    std::string written;  // the output's pixel format
    std::string readAs;   // the source's
  };
  const auto alpha = [](const std::string& format, const std::string& expression) {
    return "-vf \"format=" + format + ",geq=lum='lum(X,Y)':cb='cb(X,Y)':cr='cr(X,Y)':a='" +
           expression + "'\" ";
  };
  const std::vector<Case> cases = {
      {"alpha12.mov", alpha("yuva444p12le", "X*63+Y*2") + "-c:v prores_ks -profile:v 4444", "",
       "yuva444p16le", "yuva444p12le"},
      {"alpha8.mkv", alpha("yuva420p", "X*4+Y") + "-c:v ffv1", "--pix-fmt yuva420p10le",
       "yuva420p10le", "yuva420p"},
      {"palette.avi", "-pix_fmt pal8 -c:v rawvideo", "", "bgra", "bgra"},
      {"palette.mov", "-pix_fmt pal8 -c:v png", "", "bgra", "bgra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Output("ffmpeg -y -v error -f lavfi -i testsrc2=size=64x48:rate=25:duration=0.2 " + c.encoding +
           " " + c.input);
    Output("$LC render " + c.input + " out.mkv -q " + c.renderOptions);
    EXPECT_EQ(Probe("stream=pix_fmt", "out.mkv"), c.written + "\n");
    const auto frames = [&](const std::string& file) {
      return Output("ffmpeg -v error -i " + file + " -pix_fmt " + c.readAs +
                    " -c:v rawvideo -f md5 -");
    };
    EXPECT_EQ(frames("out.mkv"), frames(c.input));
  }
}

// FFmpeg's own VP9 decoder leaves out the alpha Matroska carries beside the picture; libvpx's
// reads it, and frames before the first alpha come out opaque.
TEST_F(VideoRender, Vp9AlphaIsDecoded) {
  if (Run("ffmpeg -hide_banner -decoders | grep -q ' libvpx-vp9 ' && "
          "ffmpeg -hide_banner -encoders | grep -q ' libvpx-vp9 '")
          .exitCode != 0) {
    GTEST_SKIP() << "no libvpx-vp9 here";
  }
  const std::string clip =
      "ffmpeg -y -v error -f lavfi -i testsrc2=size=64x48:rate=25:duration=0.2 -c:v libvpx-vp9 ";
  Output(clip + "-vf \"format=yuva420p,geq=lum='lum(X,Y)':cb='cb(X,Y)':cr='cr(X,Y)':a='X*4'\" " +
         "alpha.webm");
  Output(clip + "-pix_fmt yuv420p plain.webm");
  Output(
      "printf 'file plain.webm\\nfile alpha.webm\\n' > parts.txt && ffmpeg -y -v error -f concat "
      "-i parts.txt -c copy -metadata:s:v alpha_mode=1 late.webm");
  for (const std::string input : {"alpha.webm", "late.webm"}) {
    SCOPED_TRACE(input);
    Output("$LC render " + input + " out.mkv -q");
    EXPECT_EQ(Probe("stream=pix_fmt", "out.mkv"), "yuva420p\n");
    EXPECT_EQ(Output("ffmpeg -v error -i out.mkv -pix_fmt yuva420p -c:v rawvideo -f md5 -"),
              Output("ffmpeg -v error -c:v libvpx-vp9 -i " + input +
                     " -pix_fmt yuva420p -c:v rawvideo -f md5 -"));
  }
  // Written without alpha, the track no longer says it has any.
  Output("$LC render alpha.webm opaque.mkv -q --pix-fmt yuv420p");
  EXPECT_EQ(Probe("stream_tags=alpha_mode", "opaque.mkv"), "\n");
}

// A Matroska source counts time in milliseconds. Containers that take the frame rate from the
// time base, or count time in frames, MPEG video, which codes the rate from a list, and Theora get
// time in frames of the source's rate, with every frame decoding: no 1000 fps header, no refusal.
TEST_F(VideoRender, ContainersThatCountFramesGetTheSourceRate) {
  struct Case {
    std::string output, rate, pixelFormat, expected;  // r_frame_rate,avg_frame_rate
    std::string options;
  };
  const std::vector<Case> cases = {
      {"a.avi", "25", "yuv420p", "25/1,25/1", ""},
      // Deeper YUV is one of the format's extensions, which FFmpeg reads.
      {"a.y4m", "25", "yuv422p10le", "25/1,25/1", ""},
      {"a.ogv", "25", "yuv420p", "25/1,0/0", ""},
      {"a.ts", "30000/1001", "yuv420p", "30000/1001,30000/1001", ""},
      {"a.m2ts", "25", "yuv420p", "25/1,25/1", ""},
      {"a.mpg", "25", "yuv420p", "25/1,25/1", ""},
      {"a.mxf", "25", "yuv420p", "25/1,25/1", ""},
      {"theora.mkv", "25", "yuv420p", "25/1,25/1", "--codec libtheora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    // Big enough that Theora codes every frame instead of repeating the one before.
    Output("ffmpeg -y -v error -f lavfi -i testsrc2=size=320x240:rate=" + c.rate +
           ":duration=0.24 -pix_fmt " + c.pixelFormat + " -c:v ffv1 -output_ts_offset 2 in.mkv");
    const RunResult run =
        Run("$LC render in.mkv " + c.output + " -q " + c.options + " " + kEffectArgs);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The first line: an MPEG-TS stream is listed again under its program, with a comma more.
    std::string rates =
        media_test::Lines(Probe("stream=r_frame_rate,avg_frame_rate", c.output)).at(0);
    if (rates.back() == ',') rates.pop_back();
    EXPECT_EQ(rates, c.expected);
    const RunResult decoded =
        Run("ffmpeg -v error -i " + c.output + " -map 0:v -f framecrc - | grep -vc '^#'");
    EXPECT_EQ(decoded.err, "");
    EXPECT_EQ(decoded.out, c.rate == "25" ? "6\n" : "8\n");
  }
}

// Either field first, through ProRes, H.264 and MPEG-2: the frames and the stream both say which.
TEST_F(VideoRender, InterlacedVideoIsEncodedInFields) {
  for (const std::string order : {"tt", "bb"}) {
    const std::string top = order == "tt" ? "1" : "0";
    Output(
        "ffmpeg -y -v error -f lavfi -i testsrc2=size=64x48:rate=25:duration=0.24 -vf setfield=" +
        std::string(order == "tt" ? "tff" : "bff") + " -flags +ildct+ilme -field_order " + order +
        " -c:v ffv1 in.mkv");
    for (const std::string output : {"a.mov", "a.mp4", "a.ts"}) {
      SCOPED_TRACE(order + " into " + output);
      Output("$LC render in.mkv " + output + " -q");
      EXPECT_EQ(Output("ffprobe -v error -select_streams v -show_entries "
                       "frame=interlaced_frame,top_field_first -of default=nw=1 " +
                       output + " | sort | uniq -c"),
                "      6 interlaced_frame=1\n      6 top_field_first=" + top + "\n");
      // A transport stream lists its stream once more under its program.
      EXPECT_EQ(Probe("stream=field_order", output).substr(0, 2), order);
    }
  }
}

// RGB is RGB whatever its matrix tag: QuickTime Animation leaves it unset. Its YUV is tagged with
// the matrix it was made with, and so decodes to the source's colours.
TEST_F(VideoRender, RgbWithoutAMatrixTagBecomesTaggedYuv) {
  Output(
      "ffmpeg -y -v error -f lavfi -i testsrc2=size=64x48:rate=25:duration=0.08 -pix_fmt rgb24 "
      "-c:v qtrle in.mov");
  ASSERT_EQ(Probe("stream=color_space", "in.mov"), "unknown\n");
  Output("$LC render in.mov out.mp4 -q --crf 0");
  EXPECT_EQ(Probe("stream=pix_fmt,color_space,color_range", "out.mp4"), "yuv444p,tv,bt709\n");
  const auto rgb = [&](const std::string& file) {
    return Output("ffmpeg -v error -i " + file + " -f rawvideo -pix_fmt rgb24 -");
  };
  const std::string source = rgb("in.mov");
  const std::string rendered = rgb("out.mp4");
  ASSERT_EQ(rendered.size(), source.size());
  double total = 0;
  for (size_t i = 0; i < source.size(); ++i) {
    total += std::abs(int(uint8_t(source[i])) - int(uint8_t(rendered[i])));
  }
  EXPECT_LT(total / double(source.size()), 2.0);
}

// JPEG is full range: the encoder takes YUV only said to be so, and the levels read back agree.
TEST_F(VideoRender, MjpegIsWrittenInFullRange) {
  MakeClip("in.mkv", "yuv420p", "bt709", "-an");
  Output("$LC render in.mkv out.avi -q --codec mjpeg --quality 2");
  EXPECT_EQ(Probe("stream=codec_name,color_range", "out.avi"), "mjpeg,pc\n");
  const auto meanLuma = [&](const std::string& file) {
    const std::string luma = Output("ffmpeg -v error -i " + file + " -f rawvideo -pix_fmt gray -");
    double total = 0;
    for (const char c : luma) total += uint8_t(c);
    return total / double(luma.size());
  };
  // Levels read in the wrong range would be several codes off.
  EXPECT_NEAR(meanLuma("out.avi"), meanLuma("in.mkv"), 1.0);
}

TEST_F(VideoRender, AlphaTheEncoderCannotHoldIsWarnedAbout) {
  MakeClip("in.mkv", "yuva420p", "bt709", "-an");
  const RunResult mp4 = Run("$LC render in.mkv out.mp4 -q");
  ASSERT_EQ(mp4.exitCode, 0) << mp4.err;
  EXPECT_EQ(mp4.err,
            "lumacurve: warning: \"out.mp4\": libx264 video in yuv420p holds no alpha: the alpha "
            "is left out\n");
  const RunResult mov = Run("$LC render in.mkv out.mov -q");
  ASSERT_EQ(mov.exitCode, 0) << mov.err;
  EXPECT_EQ(mov.err, "");
  // A picture sequence whose first picture is opaque gets a video without alpha; a picture with
  // alpha further on is said to lose it, once, at any job count.
  MakeClip("opaque.mkv", "yuv420p", "bt709", "-an");
  Output("$LC render opaque.mkv seq.%04d.png -q");
  Output("oiiotool seq.0002.png -ch R,G,B,A=0.5 -o seq.0002.png");
  for (const std::string jobs : {"1", "3"}) {
    const RunResult video = Run("$LC render seq.%04d.png out.mkv -q -j " + jobs);
    ASSERT_EQ(video.exitCode, 0) << video.err;
    EXPECT_EQ(video.err,
              "lumacurve: warning: \"out.mkv\": frame 2 holds alpha, which the video's bgr0, "
              "chosen from the first frame, cannot hold: the alpha is left out (--pix-fmt chooses "
              "another)\n");
  }
}

// The libraries' log is off, but libx265 prints through a log of its own.
TEST_F(VideoRender, EncodersWithALogOfTheirOwnSayNothing) {
  MakeClip("in.mkv", "yuv420p", "bt709", "-an");
  const RunResult run = Run("$LC render in.mkv out.mkv -q --codec libx265");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(media_test::Lines(Probe("packet=pts", "out.mkv")).size(), 6u);
}

// HDR10's mastering display and light levels, which HEVC carries in its pictures, go on to the
// output's stream, where its container keeps them.
TEST_F(VideoRender, HdrDisplayMetadataIsKept) {
  if (Run("ffmpeg -hide_banner -encoders | grep -q ' libx265 '").exitCode != 0) {
    GTEST_SKIP() << "no libx265 here";
  }
  Output(
      "ffmpeg -y -v error -f lavfi -i testsrc2=size=64x48:rate=25:duration=0.2 -pix_fmt "
      "yuv420p10le -c:v libx265 -x265-params 'log-level=error:hdr10=1:master-display="
      "G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1):max-cll=1000,400' "
      "hdr.mp4");
  for (const std::string output : {"hdr.mkv", "hdr.mov"}) {
    SCOPED_TRACE(output);
    Output("$LC render hdr.mp4 " + output + " -q");
    const std::string stream = Output("ffprobe -v error -select_streams v -show_streams " + output);
    EXPECT_NE(stream.find("Mastering display metadata"), std::string::npos) << stream;
    EXPECT_NE(stream.find("max_content=1000"), std::string::npos) << stream;
  }
}

TEST_F(VideoRender, ProxyIsTheSourceScaledByTheFactors) {
  MakeClip("in.mkv", "yuv422p10le", "bt709");
  Output("$LC render in.mkv half.mkv -q --downsample 1/2,1/2 " + kEffectArgs);
  EXPECT_EQ(Probe("stream=width,height,sample_aspect_ratio", "half.mkv"), "24,16,1:1\n");
  Output("$LC render in.mkv narrow.mkv -q --downsample 1/2,1/1");
  // The picture keeps its shape: the pixels become twice as wide.
  EXPECT_EQ(Probe("stream=width,height,sample_aspect_ratio", "narrow.mkv"), "24,32,2:1\n");
  EXPECT_EQ(media_test::Lines(Probe("packet=pts", "half.mkv")).size(), 6u);
}

TEST_F(VideoRender, RawFramesPipeThroughAtFullDepth) {
  // Two 16-bit frames with every bit of the samples in use.
  std::vector<hostkit::Frame> frames;
  std::vector<std::byte> input;
  for (int f = 0; f < 2; ++f) {
    hostkit::Frame frame(VX_PIXEL_FORMAT_BGRA_16U, 20, 10);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 80; ++x) {
        frame.RowAs<uint16_t>(y)[x] = uint16_t((x * 4099 + y * 7919 + f * 31337 + 17) & 0xffff);
      }
    }
    const std::vector<std::byte> bytes = cli_test::PackedBytes(frame);
    input.insert(input.end(), bytes.begin(), bytes.end());
    frames.push_back(std::move(frame));
  }
  cli_test::WriteBytes(Path("in.raw"), input);
  Output("cat in.raw | $LC render - - --raw-size 20x10 --pixel-format Bgra -q " + kEffectArgs +
         " > out.raw");
  std::vector<std::byte> expected;
  for (const hostkit::Frame& frame : frames) {
    const std::vector<std::byte> bytes =
        cli_test::PackedBytes(cli_test::RenderThroughHost(frame, media_test::kEffectValues));
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  EXPECT_TRUE(cli_test::ReadBytes(Path("out.raw")) == expected);

  // ffmpeg's bgra64le is "Bgra": a clip piped out of and back into ffmpeg.
  MakeClip("in.mkv", "yuv444p12le", "bt709", "-an");
  Output(
      "ffmpeg -y -v error -i in.mkv -f rawvideo -pix_fmt bgra64le - | $LC render - - "
      "--raw-size 48x32 --pixel-format Bgra -q | ffmpeg -v error -f rawvideo -pix_fmt "
      "bgra64le -s 48x32 -i - -c:v ffv1 piped.mkv");
  EXPECT_EQ(media_test::Lines(Probe("packet=pts", "piped.mkv")).size(), 6u);
}

}  // namespace
