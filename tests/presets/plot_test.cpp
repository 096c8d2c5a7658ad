// The plot's measurements come from the effect itself (the curve beyond black and white, the
// ranges on the hue thresholds' scale whatever the Hue Center), and the command writes the figure
// or one line of error and nothing else.
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <hostkit/host.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../tools/lumacurve/effect_probe.h"
#include "cli_test_support.h"

namespace {

using lumacurve::QualifierChannel;

// Tests the plot in two layers. This fixture loads the plug-in into a host and calls the measuring
// functions directly, on default parameter values changed by the settings of a case, and compares
// the results with expected numbers. The second fixture runs the whole command in a scratch
// directory and looks at its exit code, error text, figures and remaining files. The host is
// started in SetUp because its parameter list is needed to build the values.
class EffectProbe : public ::testing::Test {
 protected:
  void SetUp() override { host_.Start(); }

  hostkit::ParamValues With(const std::vector<std::pair<std::string, double>>& settings) {
    hostkit::ParamValues values = hostkit::DefaultParamValues(host_.params());
    for (const auto& [key, value] : settings) {
      // A key may be a name or a path such as "Hue/Start Threshold", which tells apart sliders of
      // the same name. Parameters that no setting mentions keep their defaults.
      hostkit::SetParamNumber(host_.params(), values, key, value);
    }
    return values;
  }

  hostkit::Host host_{cli_test::PluginPath()};
};

TEST_F(EffectProbe, CurveIsMeasuredBeyondBlackAndWhite) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, double>> settings;
    std::vector<std::pair<float, float>> inputOutput;
  };
  // Outside 0 to 255 the curve goes on in a straight line: inverted, -10 gives 255 + 10 = 265 and
  // 300 gives 0 - 45 = -45. In the last case point 2 lies left of point 1, so the curve has one
  // point: it gives 50 from 0 to 255 and adds the excess outside, 50 + 45 = 95 at 300 and 50 - 5 =
  // 45 at -5.
  const std::vector<Case> cases = {
      {"identity", {}, {{-10.0f, -10.0f}, {128.0f, 128.0f}, {300.0f, 300.0f}}},
      {"inverted",
       {{"Point 1 Y Luma Curve", 255}, {"Point 2 Y Luma Curve", 0}},
       {{-10.0f, 265.0f}, {100.0f, 155.0f}, {300.0f, -45.0f}}},
      {"lifted",
       {{"Point 2 X Luma Curve", 128},
        {"Point 2 Y Luma Curve", 200},
        {"Point 3 X Luma Curve", 255},
        {"Point 3 Y Luma Curve", 255}},
       {{64.0f, 113.606f}, {128.0f, 200.0f}, {192.0f, 241.075f}}},
      {"one point",
       {{"Point 1 X Luma Curve", 100},
        {"Point 1 Y Luma Curve", 50},
        {"Point 2 X Luma Curve", 0},
        {"Point 2 Y Luma Curve", 0}},
       {{0.0f, 50.0f}, {150.0f, 50.0f}, {300.0f, 95.0f}, {-5.0f, 45.0f}}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    std::vector<float> inputs;
    for (const auto& [input, output] : item.inputOutput) inputs.push_back(input);
    // The inputs go in as one list and the outputs are matched to them by position, hence the size
    // check before the comparison.
    const std::vector<float> outputs = lumacurve::MeasureCurve(host_, With(item.settings), inputs);
    ASSERT_EQ(outputs.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
      EXPECT_NEAR(outputs[i], item.inputOutput[i].second, 2e-3) << "input " << inputs[i];
    }
  }
}

TEST_F(EffectProbe, RangesAreMeasuredOnTheirThresholdScale) {
  struct Case {
    std::string name;
    QualifierChannel channel;
    std::vector<std::pair<std::string, double>> settings;
    std::vector<std::pair<float, float>> positionMembership;
  };
  // On the scale of 0 to 100 this range rises from 41 to 46 and falls from 61 to 66. Position 0.43
  // therefore gives (43 - 41) / 5 = 0.4, and 0.63 gives (66 - 63) / 5 = 0.6.
  const std::vector<std::pair<std::string, double>> warm = {{"Hue/Start Threshold", 46},
                                                            {"Hue/Start Softness", 5},
                                                            {"Hue/End Threshold", 61},
                                                            {"Hue/End Softness", 5}};
  auto turned = warm;
  turned.emplace_back("Hue Center", 0.1);
  const std::vector<std::pair<float, float>> warmMembership = {
      {0.5f, 1.0f}, {0.43f, 0.4f}, {0.63f, 0.6f}, {0.3f, 0.0f}, {0.9f, 0.0f}};
  // A start above the end wraps the hue range round: 90 to 10 takes in 0.95 and 0.05 but not 0.5.
  // Saturation rises from 2 to 10, so 0.06 gives 4 / 8 = 0.5. Luma falls from 90 to 100, so 0.95
  // gives 5 / 10 = 0.5.
  const std::vector<Case> cases = {
      {"hue", QualifierChannel::Hue, warm, warmMembership},
      {"hue, centre turned", QualifierChannel::Hue, turned, warmMembership},
      {"hue across the seam",
       QualifierChannel::Hue,
       {{"Hue/Start Threshold", 90}, {"Hue/End Threshold", 10}, {"Hue Center", 0.8}},
       {{0.95f, 1.0f}, {0.05f, 1.0f}, {0.5f, 0.0f}}},
      {"saturation",
       QualifierChannel::Saturation,
       {{"Saturation/Start Threshold", 10}, {"Saturation/Start Softness", 8}},
       {{0.0f, 0.0f}, {0.06f, 0.5f}, {0.5f, 1.0f}}},
      {"luma",
       QualifierChannel::Luma,
       {{"Luma/Start Threshold", 50}, {"Luma/End Threshold", 90}, {"Luma/End Softness", 10}},
       {{0.25f, 0.0f}, {0.75f, 1.0f}, {0.95f, 0.5f}}},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    std::vector<float> positions;
    for (const auto& [position, membership] : item.positionMembership)
      positions.push_back(position);
    // Other ranges narrowed must not show: each channel is measured alone.
    auto settings = item.settings;
    // An end of 1 closes nearly the whole luma range, which would disturb the hue and saturation
    // results if luma were mixed in. The luma case is left out because this is the range it
    // measures.
    if (item.channel != QualifierChannel::Luma) settings.emplace_back("Luma/End Threshold", 1);
    const std::vector<float> memberships =
        lumacurve::MeasureMembership(host_, With(settings), item.channel, positions);
    ASSERT_EQ(memberships.size(), positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
      EXPECT_NEAR(memberships[i], item.positionMembership[i].second, 2e-3)
          << "position " << positions[i];
    }
  }
}

class PlotCommand : public cli_test::CliTest {};

TEST_F(PlotCommand, WritesTheFigureOrOneLineAndNothing) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the command reads it.
  std::ofstream(Path("grade.json")) << R"({"parameters": {"Point 2 X Luma Curve": 128,
      "Point 2 Y Luma Curve": 160, "Point 3 X Luma Curve": 255, "Point 3 Y Luma Curve": 255,
      "Hue/End Threshold": 30}})";
  const cli_test::RunResult fromPreset =
      cli_test::RunLumacurve({"plot", Path("grade.json"), Path("grade.png")});
  ASSERT_EQ(fromPreset.exitCode, 0) << fromPreset.err;
  EXPECT_EQ(fromPreset.err, "");
  auto image = OIIO::ImageInput::open(Path("grade.png"));
  ASSERT_TRUE(image) << OIIO::geterror();
  const OIIO::ImageSpec dimensions = image->spec_dimensions(0);
  EXPECT_GT(dimensions.width, 600);
  EXPECT_GT(dimensions.height, dimensions.width);
  image->close();

  // Settings alone, a curve that steps: the figure and a warning.
  const cli_test::RunResult fromSettings = cli_test::RunLumacurve(
      {"plot", Path("steps.png"), "--set", "Point 2 X Luma Curve=128", "--set", "12=64"});
  // A curve that steps is still drawn: the warning goes to the error output and the exit code
  // stays 0.
  EXPECT_EQ(fromSettings.exitCode, 0) << fromSettings.err;
  EXPECT_NE(fromSettings.err.find("lumacurve: warning: curve points 2 and 3"), std::string::npos)
      << fromSettings.err;

  // A preset with keyframes: the figure of its values, and a word that the keys are left out.
  std::ofstream(Path("animated.json")) << R"({"keyframes": {"Soften": {"0": 0, "9": 4}}})";
  const cli_test::RunResult animated =
      cli_test::RunLumacurve({"plot", Path("animated.json"), Path("animated.png")});
  EXPECT_EQ(animated.exitCode, 0) << animated.err;
  EXPECT_NE(animated.err.find("leaves the keyframes out"), std::string::npos) << animated.err;

  // Hue thresholds with decimals make the longest caption; it stays clear of the right edge,
  // where nothing is drawn.
  const cli_test::RunResult longCaption = cli_test::RunLumacurve(
      {"plot", Path("long.png"), "--set", "Hue Center=0.7333", "--set",
       "Hue/Hue/Start Threshold=12.55", "--set", "Hue/Hue/Start Softness=33.33", "--set",
       "Hue/Hue/End Threshold=87.77", "--set", "Hue/Hue/End Softness=77.77"});
  ASSERT_EQ(longCaption.exitCode, 0) << longCaption.err;
  OIIO::ImageBuf plot(Path("long.png"));
  // The read is forced here, so a damaged figure fails with the library's message and not later in
  // the pixel loop.
  ASSERT_TRUE(plot.read(0, 0, true, OIIO::TypeDesc::FLOAT)) << plot.geterror();
  const int width = plot.roi().width();
  std::vector<float> background(3);
  // The top right corner serves as the background colour. The four columns at the right edge must
  // equal it exactly over the full height, so a caption that reaches them fails at its first
  // pixel.
  plot.getpixel(width - 1, 0, background.data(), 3);
  for (int y = 0; y < plot.roi().height(); ++y) {
    for (int x = width - 4; x < width; ++x) {
      std::vector<float> pixel(3);
      plot.getpixel(x, y, pixel.data(), 3);
      ASSERT_EQ(pixel, background) << "drawn at " << x << ", " << y;
    }
  }

  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"plot", Path("none.json"), Path("a.png")},
        std::vector<std::string>{"plot", Path("b.png"), "--set", "Soften=99"},
        std::vector<std::string>{"plot", Path("grade.json"), Path("c.unknown-format")}}) {
    // The three refusals are a preset that does not exist, a Soften of 99 where the slider ends at
    // 50, and an output name without a known format. The last one uses the valid grade.json, so
    // the preset cannot be the cause.
    const cli_test::RunResult refused = cli_test::RunLumacurve(args);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_EQ(cli_test::LineCount(refused.err), 1u) << refused.err;
  }
  // The list has to match exactly, so it also shows that the refused runs left no a.png, b.png or
  // c.unknown-format behind, not even an empty or partial one.
  EXPECT_EQ(Files(), (std::vector<std::string>{"animated.json", "animated.png", "grade.json",
                                               "grade.png", "long.png", "steps.png"}));
}

}  // namespace
