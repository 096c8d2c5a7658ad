// Presets exported for the frei0r module's hosts: the slider texts map back onto the values in
// the module's own mapping, and a preset renders the same bytes in ffmpeg, melt and
// gst-launch-1.0 as `lumacurve render --pixel-format bgra` does with it.
#include <gtest/gtest.h>
#include <hostkit/host.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../../bridges/frei0r/build_bridge_params.h"
#include "../../bridges/frei0r/param_mapping.h"
#include "../../tools/lumacurve/frei0r_values.h"
#include "cli_test_support.h"
#include "run_process.h"

namespace {

using lumacurve::frei0r::BridgeParam;
using lumacurve::frei0r::BridgeParamKind;
using lumacurve::frei0r_test::ProcessResult;

double MappedBack(const BridgeParam& param, double value) {
  const std::string text = lumacurve::RoundTripText(lumacurve::UnitForSliderValue(param, value));
  return lumacurve::frei0r::SliderValueFromUnit(param, std::strtod(text.c_str(), nullptr));
}

// The smallest error any frei0r value near the linear inverse reaches: the module's map skips
// some doubles, and no text can do better than this.
double BestReachableError(const BridgeParam& param, double value) {
  double unit = lumacurve::frei0r::UnitFromSliderValue(param, value);
  for (int i = 0; i < 32; ++i) unit = std::nextafter(unit, 0.0);
  double best = INFINITY;
  for (int i = 0; i < 64; ++i, unit = std::nextafter(unit, 1.0)) {
    best = std::min(best, std::fabs(lumacurve::frei0r::SliderValueFromUnit(param, unit) - value));
  }
  return best;
}

TEST(PresetExportValues, EverySliderValueComesBackThroughTheModule) {
  hostkit::Host host(cli_test::PluginPath());
  host.Start();
  std::mt19937_64 random(20261231);
  size_t sliders = 0;
  for (const BridgeParam& param : lumacurve::frei0r::BuildBridgeParams(host.params())) {
    if (param.kind != BridgeParamKind::Slider) continue;
    ++sliders;
    SCOPED_TRACE(param.name);
    // The values the sliders show (five decimals for the hue centre, two elsewhere) and both
    // ends come back as the nearest double the module can make of any frei0r value, and as the
    // same single-precision value the effect reads.
    const double step = param.sliderMax - param.sliderMin <= 1.0 ? 1e-5 : 0.01;
    const auto steps =
        static_cast<int64_t>(std::llround((param.sliderMax - param.sliderMin) / step));
    for (int64_t i = 0; i <= steps; ++i) {
      const double value =
          i == steps ? param.sliderMax
                     : std::strtod(std::to_string(param.sliderMin + i * step).c_str(), nullptr);
      const double back = MappedBack(param, value);
      ASSERT_EQ(static_cast<float>(back), static_cast<float>(value)) << value;
      ASSERT_LE(std::fabs(back - value), BestReachableError(param, value)) << value;
    }
    // Any double in range comes back at least to single precision.
    std::uniform_real_distribution<double> anywhere(param.sliderMin, param.sliderMax);
    for (int i = 0; i < 20000; ++i) {
      const double value = anywhere(random);
      ASSERT_EQ(static_cast<float>(MappedBack(param, value)), static_cast<float>(value)) << value;
    }
    EXPECT_EQ(MappedBack(param, param.sliderMin), param.sliderMin);
    EXPECT_EQ(MappedBack(param, param.sliderMax), param.sliderMax);
  }
  EXPECT_EQ(sliders, 48u);
}

// The exported parameters hold one value each: a preset with keyframes is refused by name rather
// than exported as its first frame, unless --set gives the animated parameter one value.
class PresetExportKeyframes : public cli_test::CliTest {};

TEST_F(PresetExportKeyframes, AnAnimatedParameterIsRefusedUnlessSet) {
  const std::string preset = Path("animated.json");
  std::ofstream(preset) << R"({"parameters": {"Hue Center": 0.25},
                              "keyframes": {"Soften": {"0": 0, "100": 10}}})";
  for (const char* hostFlag : {"--ffmpeg", "--melt", "--gst"}) {
    SCOPED_TRACE(hostFlag);
    const cli_test::RunResult refused =
        cli_test::RunLumacurve({"preset", "export", hostFlag, preset});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.out.empty()) << refused.out;
    EXPECT_NE(refused.err.find(preset + ": \"Secondary Color Correction/Soften\" has keyframes"),
              std::string::npos)
        << refused.err;
    const cli_test::RunResult pinned =
        cli_test::RunLumacurve({"preset", "export", hostFlag, preset, "--set", "Soften=3"});
    EXPECT_EQ(pinned.exitCode, 0) << pinned.err;
    EXPECT_EQ(cli_test::LineCount(pinned.out), 1u) << pinned.out;
  }
}

struct Size {
  unsigned width, height;
  std::string Text() const { return std::to_string(width) + "x" + std::to_string(height); }
};

std::string Quoted(const std::string& word) { return "'" + word + "'"; }

class PresetExportHosts : public cli_test::CliTest {
 protected:
  const std::map<std::string, std::string> environment = {
      {"FREI0R_PATH", cli_test::BuildDir() + "/frei0r"},
      {"LUMACURVE_PLUGIN", cli_test::PluginPath()},
      {"LC_ALL", "C"},
      {"GST_REGISTRY", Path("gst-registry.bin")},
  };

  void SkipUnless(const std::string& program) {
    if (lumacurve::frei0r_test::FindProgram(program).empty()) {
      GTEST_SKIP() << program << " is not installed";
    }
  }

  // Runs a command line as a shell does, so that the exported words are read as a user's
  // shell reads them.
  ProcessResult Shell(const std::string& command) {
    return lumacurve::frei0r_test::RunProcess({"bash", "-c", command}, environment);
  }

  // The card, the preset, the exported text and the command-line render to hold the host to.
  struct Job {
    std::string card;
    std::string raw;
    std::string exported;
    std::vector<std::byte> expected;
  };

  Job Prepare(const Size& size, const std::string& hostFlag) {
    Job job;
    job.card = Path("card-" + size.Text() + ".png");
    job.raw = Path("card-" + size.Text() + ".raw");
    EXPECT_EQ(cli_test::RunLumacurve({"testcard", job.card, "--size", size.Text()}).exitCode, 0);
    EXPECT_EQ(
        cli_test::RunLumacurve({"render", job.card, job.raw, "--pixel-format", "bgra"}).exitCode,
        0);
    // Values that are not binary fractions, so that the texts need their digits: a lifted
    // S-curve, a hue and saturation selection with softness, Soften, Edge Thinning, an
    // inverted mask and a vertical split.
    std::ofstream(Path("grade.json")) << R"({"parameters": {
        "Point 2 X Luma Curve": 61.7, "Point 2 Y Luma Curve": 48.3,
        "Point 3 X Luma Curve": 190.1, "Point 3 Y Luma Curve": 214.9,
        "Point 4 X Luma Curve": 255, "Point 4 Y Luma Curve": 255,
        "Hue Center": 0.37, "Hue/Start Threshold": 3.3, "Hue/Start Softness": 7.1,
        "Hue/End Threshold": 41.9, "Hue/End Softness": 11.3,
        "Saturation/Start Threshold": 9.7, "Saturation/Start Softness": 6.1,
        "Soften": 2.3, "Edge Thinning": -13.7, "Invert": "Invert Limit Color",
        "Show Split View": true, "Layout": "Vertical", "Split View Percent": 71.3}})";
    const cli_test::RunResult exported =
        cli_test::RunLumacurve({"preset", "export", hostFlag, Path("grade.json")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(cli_test::LineCount(exported.out), 1u) << exported.out;
    job.exported = exported.out.substr(0, exported.out.find('\n'));
    const std::string reference = Path("reference-" + size.Text() + ".raw");
    const cli_test::RunResult rendered = cli_test::RunLumacurve(
        {"render", job.card, reference, "--pixel-format", "bgra", "--preset", Path("grade.json")});
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    job.expected = cli_test::ReadBytes(reference);
    EXPECT_NE(job.expected, cli_test::ReadBytes(job.raw)) << "the preset changes nothing";
    return job;
  }
};

TEST_F(PresetExportHosts, FfmpegGradesLikeTheCommandLine) {
  SkipUnless("ffmpeg");
  if (Shell("ffmpeg -hide_banner -filters").output.find(" frei0r ") == std::string::npos) {
    GTEST_SKIP() << "this ffmpeg has no frei0r filter";
  }
  const Size size{96, 54};  // ffmpeg pads rows to 64 bytes: widths in multiples of 16
  const Job job = Prepare(size, "--ffmpeg");
  const std::string output = Path("ffmpeg.raw");
  const ProcessResult run = Shell(
      "ffmpeg -nostdin -hide_banner -v error -f rawvideo -pix_fmt bgra -s " + size.Text() + " -i " +
      Quoted(job.raw) + " -vf \"frei0r=filter_name=lumacurve:filter_params=" + job.exported +
      "\" -frames:v 1 -f rawvideo -pix_fmt bgra -y " + Quoted(output));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(cli_test::ReadBytes(output), job.expected) << job.exported;
}

TEST_F(PresetExportHosts, MeltGradesLikeTheCommandLine) {
  SkipUnless("melt");
  if (Shell("melt -query filters").output.find("frei0r.lumacurve") == std::string::npos) {
    GTEST_SKIP() << "this MLT has no frei0r module";
  }
  const Size size{101, 57};
  const Job job = Prepare(size, "--melt");
  // A profile of the card's own size, square pixels, progressive: MLT scales nothing.
  const std::string profile = Path("profile");
  std::ofstream(profile) << "description=card\nframe_rate_num=25\nframe_rate_den=1\nwidth="
                         << size.width << "\nheight=" << size.height
                         << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
                         << "display_aspect_num=" << size.width
                         << "\ndisplay_aspect_den=" << size.height << "\ncolorspace=601\n";
  const std::string output = Path("melt.raw");
  const ProcessResult run =
      Shell("melt -quiet -profile " + Quoted(profile) + " " + Quoted("avformat:" + job.card) +
            " in=0 out=0 -filter frei0r.lumacurve " + job.exported + " -consumer " +
            Quoted("avformat:" + output) + " f=rawvideo vcodec=rawvideo pix_fmt=bgra");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(cli_test::ReadBytes(output), job.expected) << job.exported;
}

TEST_F(PresetExportHosts, GstLaunchGradesLikeTheCommandLine) {
  SkipUnless("gst-launch-1.0");
  if (Shell("gst-inspect-1.0 frei0r-filter-lumacurve").exitCode != 0) {
    GTEST_SKIP() << "GStreamer's frei0r plugin does not list the module";
  }
  const Size size{101, 57};
  const Job job = Prepare(size, "--gst");
  const std::string output = Path("gst.raw");
  const ProcessResult run = Shell("gst-launch-1.0 -q filesrc location=" + Quoted(job.raw) +
                                  " blocksize=" + std::to_string(size.width * size.height * 4) +
                                  " ! rawvideoparse width=" + std::to_string(size.width) +
                                  " height=" + std::to_string(size.height) +
                                  " format=bgra framerate=1/1 ! frei0r-filter-lumacurve " +
                                  job.exported + " ! filesink location=" + Quoted(output));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(cli_test::ReadBytes(output), job.expected) << job.exported;
}

}  // namespace
