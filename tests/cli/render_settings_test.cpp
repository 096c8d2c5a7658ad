// The ways of naming a parameter and a value on the command line and in presets, each checked
// by rendering a raw working-format frame and comparing it with hostkit given the same values by
// array index.
#include <gtest/gtest.h>
#include <vxfx/vxfx_suites.h>

#include <cmath>
#include <fstream>

#include "cli_test_support.h"

namespace {

using cli_test::IndexValues;
using hostkit::Frame;

// Luma across, chroma around the hue circle, alpha varying.
Frame MakeWorkingFrame() {
  // The size must agree with the "16x8" given to --raw-size in ExpectSameAsHost. Each pixel is
  // four floats: two signed chroma values of radius 0.05 to 0.25, luma from 0 to 1, and alpha
  // stepping through 0.25, 0.5, 0.75 and 1, so it never reaches zero.
  Frame frame(VX_PIXEL_FORMAT_VUYA_601_32F, 16, 8);
  for (int32_t y = 0; y < frame.height(); ++y) {
    float* p = frame.RowAs<float>(y);
    for (int32_t x = 0; x < frame.width(); ++x, p += 4) {
      const float angle = 0.39f * float(x + 3 * y);
      const float chroma = 0.05f + 0.05f * float(y % 5);
      p[0] = chroma * std::sin(angle);
      p[1] = chroma * std::cos(angle);
      p[2] = float((x * 7 + y * 13) % 64) / 63.0f;
      p[3] = 0.25f + 0.75f * float((x + y) % 4) / 3.0f;
    }
  }
  return frame;
}

// One command line and the host values that must give the same picture. The name only labels
// failures.
struct SettingCase {
  std::string name;
  std::vector<std::string> args;  // after "render in.raw out.raw ..."
  // Keyed by array index, which can differ from the identifier used in args. Left empty when the
  // arguments should cancel out to the defaults.
  IndexValues values;             // what hostkit must be given for the same picture
};

class RenderSettings : public cli_test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    cli_test::WriteBytes(Path("in.raw"), cli_test::PackedBytes(input_));
    // The temporary stream is destroyed at the end of this statement, so the preset is flushed and
    // closed before any run reads it.
    std::ofstream(Path("preset.json")) << R"({"parameters": {
        "Soften": 2, "Output": "Luma", "Show Split View": true, "Split View Percent": 30,
        "Hue/End Threshold": 40}})";
  }

  // Every case in a test writes the same out.raw. The ASSERT on the exit code leaves this helper
  // before a picture left by an earlier case could be compared; the caller's loop still goes on to
  // the next case.
  void ExpectSameAsHost(const SettingCase& setting) {
    SCOPED_TRACE(setting.name);
    std::vector<std::string> args = {"render", Path("in.raw"), Path("out.raw"), "--raw-size",
                                     "16x8"};
    args.insert(args.end(), setting.args.begin(), setting.args.end());
    const cli_test::RunResult run = cli_test::RunLumacurve(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Compared byte for byte with no tolerance, so both paths must produce identical float bits.
    EXPECT_EQ(cli_test::ReadBytes(Path("out.raw")),
              cli_test::PackedBytes(cli_test::RenderThroughHost(input_, setting.values)));
  }

  // Initialised during construction, before SetUp writes it to in.raw, and built anew for each
  // test.
  Frame input_ = MakeWorkingFrame();
};

// Numeric keys are identifiers, not indices: 68=4 must reach index 69. End Threshold exists under
// both Hue (index 49) and Luma (index 65), so those keys carry a parent segment.
TEST_F(RenderSettings, KeysByIdentifierAndPathSuffix) {
  const std::vector<SettingCase> cases = {
      // Soften stands at index 69 with identifier 68.
      {"identifier", {"--set", "68=4"}, {{69, 4}}},
      {"one-segment suffix, any case", {"--set", "sOFTEN=4"}, {{69, 4}}},
      {"two-segment suffix", {"--set", "Hue/Start Threshold=30"}, {{47, 30}}},
      {"whole path",
       {"--set", "Secondary Color Correction/Luma/Luma/End Threshold=60"},
       {{65, 60}}},
      {"blank-named hue centre",
       {"--set", "Hue Center=0.1", "--set", "Hue/End Threshold=30"},
       {{46, 0.1}, {49, 30}}},
      {"curve point",
       {"--set", "Point 2 X Luma Curve=100", "--set", "9=180"},
       {{8, 100}, {9, 180}}},
  };
  for (const SettingCase& setting : cases) ExpectSameAsHost(setting);
}

// Popup choices count from 1, so Luma is 2 and Invert Mask is 3; checkboxes become 0 or 1. When a
// key is repeated, the last --set wins.
TEST_F(RenderSettings, PopupAndCheckboxValues) {
  const std::vector<SettingCase> cases = {
      {"popup by choice text", {"--set", "Output=luma"}, {{1, 2}}},
      {"popup by number", {"--set", "Output=2"}, {{1, 2}}},
      {"popup by identifier and text",
       {"--set", "74=Invert Mask", "--set", "Hue/End Threshold=30"},
       {{71, 3}, {49, 30}}},
      {"checkbox on",
       {"--set", "Show Mask=on", "--set", "Hue/End Threshold=30"},
       {{41, 1}, {49, 30}}},
      {"checkbox on by identifier",
       {"--set", "73=on", "--set", "Hue/End Threshold=30"},
       {{41, 1}, {49, 30}}},
      {"checkbox off again", {"--set", "Show Mask=on", "--set", "Show Mask=off"}, {}},
      {"split view",
       {"--set", "Show Split View=on", "--set", "Layout=Vertical", "--set", "Split View Percent=25",
        "--set", "Output=Luma"},
       {{2, 1}, {3, 2}, {4, 25}, {1, 2}}},
  };
  for (const SettingCase& setting : cases) ExpectSameAsHost(setting);
}

TEST_F(RenderSettings, PresetThenSetWhicheverOrderTheyAreGiven) {
  // The contents of preset.json from SetUp restated by index; change the two together.
  const IndexValues presetValues = {{69, 2}, {1, 2}, {2, 1}, {4, 30}, {49, 40}};
  // Overrides are appended, not substituted, so index 69 is listed with 2 and then 6. This relies
  // on the later entry taking effect.
  IndexValues overridden = presetValues;
  overridden.push_back({69, 6});
  overridden.push_back({1, 1});
  const std::vector<SettingCase> cases = {
      {"preset alone", {"--preset", Path("preset.json")}, presetValues},
      {"set after preset",
       {"--preset", Path("preset.json"), "--set", "Soften=6", "--set", "Output=1"},
       overridden},
      {"set before preset",
       {"--set", "Soften=6", "--set", "Output=1", "--preset", Path("preset.json")},
       overridden},
  };
  for (const SettingCase& setting : cases) ExpectSameAsHost(setting);
}

}  // namespace
