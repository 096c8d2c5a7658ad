// Presets as files: values saved by render read back to the same bytes, curves files (.acv) set
// the curve and refuse what they cannot hold in one line, and curves that step are warned about.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

using cli_test::ReadBytes;
using cli_test::RunLumacurve;
using cli_test::RunResult;

// Every test starts with a freshly made 96 by 54 card.png and drives the program through its
// command line. Most tests judge a preset by its effect: two runs that should mean the same
// settings are rendered to raw files and compared byte for byte.
class PresetFiles : public cli_test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // The base class is set up first, since Path is used right after it. A failed ASSERT here
    // makes gtest skip the test body, so no test runs without its input picture.
    const RunResult card = RunLumacurve({"testcard", Path("card.png"), "--size", "96x54"});
    ASSERT_EQ(card.exitCode, 0) << card.err;
  }

  // card.png rendered into a raw working-format frame (exact bytes, no encoder in between).
  RunResult Render(const std::string& output, std::vector<std::string> extra) {
    // The two positional paths come first and the options follow in the order given, after both
    // file names.
    std::vector<std::string> args = {"render", Path("card.png"), Path(output)};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunLumacurve(args);
  }

  // The vectors are compared in order, so the expected names must stand in the order Files()
  // returns them, and card.png from SetUp must be among them.
  bool OnlyFiles(const std::vector<std::string>& expected) { return Files() == expected; }
};

// A file that is missing or malformed makes parse throw, which gtest reports as a failure of the
// test. Objects compare without regard to key order, and numbers by value, so an integer 2 equals
// 2.0.
nlohmann::json ReadJson(const std::string& path) {
  std::ifstream file(path);
  return nlohmann::json::parse(file);
}

TEST_F(PresetFiles, SavedPresetReadsBackToTheSameRender) {
  // A slider value that needs all 17 digits, a checkbox, a popup, the hue centre and a curve.
  const std::vector<std::string> settings = {"--set", "Point 2 X Luma Curve=96",
                                             "--set", "Point 2 Y Luma Curve=120.125",
                                             "--set", "Point 3 X Luma Curve=255",
                                             "--set", "Point 3 Y Luma Curve=255",
                                             "--set", "Hue Center=0.30000000000000004",
                                             "--set", "Hue/End Threshold=37.5",
                                             "--set", "Soften=2.5",
                                             "--set", "Invert=Invert Mask",
                                             "--set", "Show Split View=on",
                                             "--set", "Layout=Vertical"};
  std::vector<std::string> saving = settings;
  // The same run renders and saves, so first.raw and saved.json come from one set of settings.
  saving.insert(saving.end(), {"--save-preset", Path("saved.json")});
  const RunResult first = Render("first.raw", saving);
  ASSERT_EQ(first.exitCode, 0) << first.err;

  const nlohmann::json preset = ReadJson(Path("saved.json"));
  // The settings above use short names or the tail of a path, while the saved keys are full group
  // paths. Text values come back typed: "on" is saved as true, and popup choices keep their
  // labels. Comparing the whole object also shows that no parameter left at its default is
  // written.
  const nlohmann::json expected = {
      {"Luma Curve/Point 2 X Luma Curve", 96.0},
      {"Luma Curve/Point 2 Y Luma Curve", 120.125},
      {"Luma Curve/Point 3 X Luma Curve", 255.0},
      {"Luma Curve/Point 3 Y Luma Curve", 255.0},
      {"Secondary Color Correction/Hue/Hue/Hue Center", 0.30000000000000004},
      {"Secondary Color Correction/Hue/Hue/End Threshold", 37.5},
      {"Secondary Color Correction/Soften", 2.5},
      {"Secondary Color Correction/Invert", "Invert Mask"},
      {"Show Split View", true},
      {"Layout", "Vertical"}};
  EXPECT_EQ(preset["parameters"], expected) << preset.dump(2);

  // This run gets no --set at all, so anything the preset lost would show in the picture. Saving
  // again checks that a loaded preset is written back with the same bytes.
  const RunResult second =
      Render("second.raw", {"--preset", Path("saved.json"), "--save-preset", Path("again.json")});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(ReadBytes(Path("first.raw")), ReadBytes(Path("second.raw")));
  EXPECT_EQ(ReadBytes(Path("saved.json")), ReadBytes(Path("again.json")));
  // The full listing also catches temporary files left behind by a save.
  EXPECT_TRUE(OnlyFiles({"again.json", "card.png", "first.raw", "saved.json", "second.raw"}));
}

// Keyframes are saved with the values, so that the saved preset animates as the one it came from.
TEST_F(PresetFiles, SavedPresetKeepsTheKeyframes) {
  // The stream is a temporary, destroyed at the end of this statement, so the file is flushed and
  // closed before the program reads it.
  std::ofstream(Path("animated.json")) << R"({"parameters": {"Soften": 2},
      "keyframes": {"Point 2 Y Luma Curve": {"0": 50, "10": 250},
                    "Invert": {"0": "Invert Mask", "5": 1}}})";
  const RunResult saved =
      Render("first.raw", {"--preset", Path("animated.json"), "--save-preset", Path("saved.json")});
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  // Saving normalizes what was loaded: short names become full paths, and the popup's index 1
  // becomes its label "None". Point 2 Y has keyframes only, so it must not appear under
  // parameters.
  const nlohmann::json expected = nlohmann::json::parse(R"({
      "parameters": {"Secondary Color Correction/Soften": 2.0},
      "keyframes": {"Luma Curve/Point 2 Y Luma Curve": {"0": 50.0, "10": 250.0},
                    "Secondary Color Correction/Invert": {"0": "Invert Mask", "5": "None"}}})");
  EXPECT_EQ(ReadJson(Path("saved.json")), expected) << ReadJson(Path("saved.json")).dump(2);
  ASSERT_EQ(Render("second.raw", {"--preset", Path("saved.json")}).exitCode, 0);
  EXPECT_EQ(ReadBytes(Path("first.raw")), ReadBytes(Path("second.raw")));
}

// What a preset holds but does not take effect is named: a member that is not read, a
// parameter two keys set, and a name given twice in one object (the later one holds).
TEST_F(PresetFiles, WhatDoesNotTakeEffectIsWarnedAbout) {
  // "soften" differs from "Soften" only in case and still reaches the same parameter, hence the
  // warning that both set it. "keyframe" lacks the final s and is therefore an unknown member.
  std::ofstream(Path("typo.json")) << R"({"parameters": {"Soften": 2, "soften": 4},
                                          "keyframe": {"Soften": {"0": 0, "9": 4}}})";
  const RunResult run = Render("out.raw", {"--preset", Path("typo.json")});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Exactly two lines: one per problem and no further output, while the run still succeeds.
  EXPECT_EQ(cli_test::LineCount(run.err), 2u) << run.err;
  EXPECT_NE(run.err.find("\"keyframe\" is not read"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\"Soften\" and \"soften\" both set"), std::string::npos) << run.err;

  std::ofstream(Path("twice.json")) << R"({"parameters": {"Soften": 2, "Soften": 4},
                                           "keyframes": {"Edge Thinning": {"0": 1, "0": 5}}})";
  const RunResult twice = Render("twice.raw", {"--preset", Path("twice.json")});
  EXPECT_EQ(twice.exitCode, 0) << twice.err;
  EXPECT_EQ(cli_test::LineCount(twice.err), 2u) << twice.err;
  EXPECT_NE(twice.err.find("\"Soften\" stands twice"), std::string::npos) << twice.err;
  EXPECT_NE(twice.err.find("\"0\" stands twice"), std::string::npos) << twice.err;
  // The reference uses the later value of each pair, 4 and 5. A single keyframe holds for the
  // whole clip, so "Edge Thinning" keyed with 5 at frame 0 must render as if it were simply set to
  // 5.
  ASSERT_EQ(Render("set.raw", {"--set", "Soften=4", "--set", "Edge Thinning=5"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(Path("twice.raw")), ReadBytes(Path("set.raw")));
}

TEST_F(PresetFiles, DefaultsSaveAnEmptyPresetAndAFailedSaveLeavesNoFile) {
  ASSERT_EQ(Render("out.raw", {"--save-preset", Path("defaults.json")}).exitCode, 0);
  // The whole document is compared, so a "keyframes" member, even an empty one, would fail here.
  EXPECT_EQ(ReadJson(Path("defaults.json")), nlohmann::json::parse(R"({"parameters": {}})"));

  // The directory does not exist, and the save must not create it. As out2.raw must be absent too,
  // the save has to fail before any picture is written.
  const RunResult failed = Render("out2.raw", {"--save-preset", Path("missing/p.json")});
  EXPECT_NE(failed.exitCode, 0);
  EXPECT_EQ(cli_test::LineCount(failed.err), 1u) << failed.err;
  EXPECT_NE(failed.err.find("missing/p.json"), std::string::npos) << failed.err;
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
  EXPECT_FALSE(std::filesystem::exists(Path("out2.raw"))) << "rendered before the save failed";
}

// A curves file: version, curve count, then per curve its point count and (output, input) pairs,
// every word 16-bit big-endian. extraCurves per-channel curves follow the composite one.
std::vector<std::byte> AcvBytes(const std::vector<std::pair<int, int>>& inputOutput,
                                int version = 4, int extraCurves = 2) {
  // With extraCurves at -1 the curve count becomes 0, which is how the no-curve case is built; the
  // loop over extra curves then does not run.
  std::vector<int> words = {version, 1 + extraCurves, static_cast<int>(inputOutput.size())};
  // Callers give (input, output), but the file stores the output first, so {70, 60} is written as
  // 60, 70.
  for (const auto& [input, output] : inputOutput) words.insert(words.end(), {output, input});
  // Each extra curve is the identity: two points, (0, 0) and (255, 255).
  for (int curve = 0; curve < extraCurves; ++curve) words.insert(words.end(), {2, 0, 0, 255, 255});
  std::vector<std::byte> bytes;
  for (int word : words) {
    // The shift binds tighter than the mask, so this is the high byte: 256 becomes 01 00.
    bytes.push_back(static_cast<std::byte>(word >> 8 & 0xFF));
    bytes.push_back(static_cast<std::byte>(word & 0xFF));
  }
  return bytes;
}

TEST_F(PresetFiles, CurvesFileSetsTheCompositeCurve) {
  // The upper-case extension is deliberate, as the file must be recognized as curves whatever the
  // case. The input of each pair becomes X and the output Y.
  cli_test::WriteBytes(Path("lift.ACV"), AcvBytes({{0, 12}, {70, 60}, {180, 200}, {255, 250}}));
  const RunResult fromFile = Render("acv.raw", {"--preset", Path("lift.ACV")});
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  // Point 2 moves away from its default 255, so every point of the file is set.
  const RunResult fromSettings =
      Render("set.raw", {"--set", "6=0", "--set", "7=12", "--set", "8=70", "--set", "9=60", "--set",
                         "10=180", "--set", "11=200", "--set", "12=255", "--set", "13=250"});
  ASSERT_EQ(fromSettings.exitCode, 0) << fromSettings.err;
  EXPECT_EQ(ReadBytes(Path("acv.raw")), ReadBytes(Path("set.raw")));

  // Sixteen points fit.
  std::vector<std::pair<int, int>> sixteen;
  // The last point is (255, 240), so every value stays within 0..255. The file is version 1 with
  // no channel curves, unlike the one above.
  for (int k = 0; k < 16; ++k) sixteen.emplace_back(k * 17, k * 16);
  cli_test::WriteBytes(Path("sixteen.acv"), AcvBytes(sixteen, 1, 0));
  const RunResult full = Render("sixteen.raw", {"--preset", Path("sixteen.acv")});
  EXPECT_EQ(full.exitCode, 0) << full.err;
}

TEST_F(PresetFiles, CurvesFilesAtFaultAreRefusedInOneLine) {
  std::vector<std::pair<int, int>> seventeen;
  // The largest value is 16 * 15 = 240, so only the number of points can be refused.
  for (int k = 0; k < 17; ++k) seventeen.emplace_back(k * 15, k * 15);
  // 38 bytes: 6 of header, 12 for three points and 20 for two channel curves. The first 12 bytes
  // end after point 2's output, leaving its input missing; dropping the last 4 removes the final
  // pair of the third curve, so its point 2 output is missing.
  const std::vector<std::byte> good = AcvBytes({{0, 0}, {128, 140}, {255, 255}});
  struct Case {
    std::string name;
    std::vector<std::byte> bytes;
    std::string fragment;
  };
  const std::vector<Case> cases = {
      {"seventeen", AcvBytes(seventeen), "17 points"},
      {"empty", {}, "where the version should be"},
      {"half-header", {std::byte{0}, std::byte{4}, std::byte{0}}, "curve count"},
      {"version", AcvBytes({{0, 0}, {255, 255}}, 2), "version 2"},
      {"no-curve", AcvBytes({}, 4, -1), "no curve"},
      {"no-point", AcvBytes({}, 4, 0), "no point"},
      {"cut-in-points", std::vector<std::byte>(good.begin(), good.begin() + 12), "point 2 input"},
      {"cut-in-channel-curves", std::vector<std::byte>(good.begin(), good.end() - 4),
       "curve 3's point 2 output"},
      {"beyond-255", AcvBytes({{0, 0}, {256, 255}}), "outside 0..255"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const std::string path = Path(item.name + ".acv");
    cli_test::WriteBytes(path, item.bytes);
    const RunResult result = Render(item.name + ".png", {"--preset", path});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(cli_test::LineCount(result.err), 1u) << result.err;
    // The message must name the file as well as the fault, and a refused preset must leave no
    // output picture.
    EXPECT_NE(result.err.find(path), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(item.fragment), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Path(item.name + ".png")));
  }
  const RunResult missing = Render("missing.png", {"--preset", Path("none.acv")});
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

TEST_F(PresetFiles, CurvesThatStepAreWarnedAboutOnce) {
  struct Case {
    std::string name;
    std::vector<std::string> settings;
    std::string warning;  // empty: no warning
  };
  // Numbers 8, 10 and 12 are the X of points 2, 3 and 4. In "falls back" only point 4 is set, so
  // the X values run 0, 255, 0, 128 and step down once, between points 2 and 3.
  const std::vector<Case> cases = {
      {"defaults", {}, ""},
      {"ascending", {"--set", "8=128", "--set", "9=200", "--set", "10=255", "--set", "11=255"}, ""},
      // The (0, 0) of point 3 stays in use before point 4 and falls back to X 0.
      {"falls back",
       {"--set", "12=128", "--set", "13=64"},
       "curve points 2 and 3 are out of X order (X 255 then 0)"},
      {"shared X",
       {"--set", "8=128", "--set", "10=128", "--set", "11=250", "--set", "12=200", "--set",
        "13=10"},
       "curve points 2 and 3 share X 128"},
      // In order at its first key, stepping at its last.
      {"keyframed into a step",
       {"--preset", Path("steps.json")},
       "at frame 10, curve points 2 and 3 are out of X order (X 100 then 50)"},
  };
  // The case above holds only the path, so it is enough that the file exists before the loop runs.
  std::ofstream(Path("steps.json")) << R"({
      "parameters": {"Point 2 X Luma Curve": 100, "Point 2 Y Luma Curve": 100,
                     "Point 3 X Luma Curve": 255, "Point 3 Y Luma Curve": 255},
      "keyframes": {"Point 3 X Luma Curve": {"0": 255, "10": 50}}})";
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    const RunResult result = Render("out.png", item.settings);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    if (item.warning.empty()) {
      // Curves in order must leave the error stream completely empty, not merely free of this
      // warning.
      EXPECT_EQ(result.err, "");
      continue;
    }
    EXPECT_EQ(cli_test::LineCount(result.err), 1u) << result.err;
    // rfind with position 0 can match only at the start, so this is a prefix test; whatever
    // follows the expected text is left open.
    EXPECT_EQ(result.err.rfind("lumacurve: warning: " + item.warning, 0), 0u) << result.err;
  }
}

}  // namespace
