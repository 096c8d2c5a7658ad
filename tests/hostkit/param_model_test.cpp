// The parameter model built from the real plug-in's definitions: paths, nesting, ranges, lookup
// by identifier and path suffix, and value validation.
#include <gtest/gtest.h>
#include <hostkit/host.h>

#include <cmath>
#include <memory>
#include <tuple>

#include "test_paths.h"

namespace {

using hostkit::Host;
using hostkit::ParamInfo;
using hostkit::ParamType;

// Checks the parameter table a started Host builds from the plug-in, then the values held against
// that table. One Host is shared by the whole suite and its values are reset before each test, so
// a test may set values freely. Records are read by index through At, while names and identifiers
// go through Find, Value and SetValue, which refuse a bad key or text by throwing
// std::invalid_argument. The tables of cases put a key or text beside the index, value or message
// fragment expected for it.
class ParamModelTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the library is loaded and started a single
  // time for all of them.
  static void SetUpTestSuite() {
    host_ = std::make_unique<Host>(hostkit_test::LumaCurvePath());
    host_->Start();
  }
  // Destroys the host while the test program is still running, rather than during static
  // destruction at exit.
  static void TearDownTestSuite() { host_.reset(); }
  // The host outlives each test, so without this reset the defaults test would see what another
  // test had set, and the results would depend on test order.
  void SetUp() override { host_->ResetValues(); }

  // Throws for an index without a parameter, so the test fails with that index in the message
  // instead of dereferencing null. The reference points into the shared host's table.
  static const ParamInfo& At(int32_t index) {
    const ParamInfo* param = host_->params().AtIndex(index);
    if (param == nullptr) throw std::out_of_range("no parameter " + std::to_string(index));
    return *param;
  }

  // Static because GoogleTest makes a new fixture object for each test, and the suite-level
  // functions have no object at all.
  static std::unique_ptr<Host> host_;
};

std::unique_ptr<Host> ParamModelTest::host_;

TEST_F(ParamModelTest, PathsFollowTheNamedGroups) {
  // A path joins the names of the enclosing groups and the parameter's own. Index 41 lies in blank
  // group 40, which lies in 39, so its path goes straight from "Secondary Color Correction" to
  // "Show Mask". The curve points take two indexes each after group 5: point n has X at 4 + 2n and
  // Y at 5 + 2n, which gives 8 for point 2 X and 37 for point 16 Y.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {1, "Output"},
      {2, "Show Split View"},
      {5, "Luma Curve"},
      {8, "Luma Curve/Point 2 X Luma Curve"},
      {37, "Luma Curve/Point 16 Y Luma Curve"},
      {41, "Secondary Color Correction/Show Mask"},
      {42, "Secondary Color Correction/Center"},
      {46, "Secondary Color Correction/Hue/Hue/Hue Center"},
      {47, "Secondary Color Correction/Hue/Hue/Start Threshold"},
      {58, "Secondary Color Correction/Saturation/Saturation/End Softness"},
      {65, "Secondary Color Correction/Luma/Luma/End Threshold"},
      {69, "Secondary Color Correction/Soften"},
      {71, "Secondary Color Correction/Invert"},
  };
  for (const auto& [index, path] : cases) {
    SCOPED_TRACE(index);
    EXPECT_EQ(At(index).path, path);
    EXPECT_TRUE(At(index).addressable);
  }
  // The blank-named group and the group ends have no segment of their own.
  EXPECT_FALSE(At(40).addressable);
  EXPECT_FALSE(At(38).addressable);
}

TEST_F(ParamModelTest, RecordsCarryTypesTextsRangesAndNesting) {
  const ParamInfo& output = At(1);
  EXPECT_EQ(output.type, ParamType::Popup);
  EXPECT_EQ(output.name, "Output");
  EXPECT_EQ(output.choices, (std::vector<std::string>{"Composite", "Luma"}));
  EXPECT_EQ(output.numChoices, 2);
  // Popup values count from 1 and are held as doubles, so 1.0 is "Composite".
  EXPECT_EQ(output.defaultValue, 1.0);
  EXPECT_EQ(output.paramFlags, 0x2);
  EXPECT_FALSE(output.parent.has_value());
  // A popup has no numeric range; its choice count bounds it instead.
  EXPECT_FALSE(output.validMin.has_value());

  const ParamInfo& split = At(2);
  EXPECT_EQ(split.type, ParamType::Checkbox);
  // The name is a single blank, so the path at index 2 comes from the label.
  EXPECT_EQ(split.name, " ");
  EXPECT_EQ(split.label, "Show Split View");
  EXPECT_FALSE(split.choices.has_value());

  const ParamInfo& percent = At(4);
  EXPECT_EQ(percent.type, ParamType::Slider);
  // The limits are optionals. Comparing one with a plain number also fails when it is empty, so
  // this checks presence and value together.
  EXPECT_EQ(percent.validMin, 0.0);
  EXPECT_EQ(percent.validMax, 100.0);
  EXPECT_EQ(percent.sliderMax, 100.0);
  EXPECT_EQ(percent.defaultValue, 50.0);
  EXPECT_EQ(percent.precision, 2);
  EXPECT_EQ(percent.displayFlags, 1);
  EXPECT_EQ(percent.sliderFlags, 1u);

  EXPECT_EQ(At(5).groupKind, 15);
  EXPECT_EQ(At(38).type, ParamType::GroupEnd);
  // A group end has the group it closes as its parent: 38 closes 5, and 73 below closes 39.
  EXPECT_EQ(At(38).parent, 5);
  EXPECT_FALSE(At(39).groupKind.has_value());
  EXPECT_EQ(At(40).groupKind, 20);
  EXPECT_EQ(At(40).parent, 39);
  // Index and identifier are separate numberings: the parameter at index 41 has identifier 73,
  // while index 73 is a group end.
  EXPECT_EQ(At(41).id, 73);
  EXPECT_EQ(At(41).parent, 40);

  const ParamInfo& centre = At(46);
  EXPECT_EQ(centre.id, 45);
  // Parents are indexes, not identifiers. This 45 is the inner Hue group at index 45; read as an
  // identifier it would make the parameter its own parent.
  EXPECT_EQ(centre.parent, 45);
  EXPECT_EQ(centre.validMax, 1.0);
  EXPECT_EQ(centre.defaultValue, 0.5);
  EXPECT_EQ(centre.precision, 5);
  EXPECT_EQ(centre.uiFlags, 0x200);

  const ParamInfo& invert = At(71);
  EXPECT_EQ(invert.id, 74);
  EXPECT_EQ(invert.numChoices, 3);
  EXPECT_EQ(invert.choices,
            (std::vector<std::string>{"None", "Invert Limit Color", "Invert Mask"}));
  EXPECT_EQ(At(73).parent, 39);
  EXPECT_EQ(hostkit::ParamTypeName(At(73).type), "group_end");
}

TEST_F(ParamModelTest, LookupByIdentifierOrPathSuffix) {
  // A key of digits is an identifier, so "46" gives index 47. Other keys match whole segments at
  // the end of a path, ignoring case and outer blanks: "Luma Curve" finds group 5 and not "Point 2
  // X Luma Curve", whose last segment is longer.
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"46", 47},
      {"73", 41},
      {"Hue/Start Threshold", 47},
      {"hue/hue/START THRESHOLD", 47},
      {"saturation/end softness", 58},
      {"soften", 69},
      {" Soften ", 69},
      {"Show Mask", 41},
      {"Hue Center", 46},
      {"Point 2 X Luma Curve", 8},
      {"Luma Curve/Point 2 X Luma Curve", 8},
      {"Luma Curve", 5},
      {"Hue/Hue", 45},
      {"Secondary Color Correction/Hue", 44},
  };
  for (const auto& [key, index] : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(host_->params().Find(key).index, index);
  }
}

TEST_F(ParamModelTest, LookupErrorsNameTheKeyAndCandidates) {
  // "Hue" matches both nested groups, and "Threshold" matches nothing because it is only part of a
  // segment. "70" is taken as an identifier, and its message says so. A text here may be just a
  // piece of the full message.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Start Threshold",
       "parameter \"Start Threshold\" is ambiguous; it matches "
       "\"Secondary Color Correction/Hue/Hue/Start Threshold\" (id 46), "
       "\"Secondary Color Correction/Saturation/Saturation/Start Threshold\" (id 54), "
       "\"Secondary Color Correction/Luma/Luma/Start Threshold\" (id 62)"},
      {"Hue", "\"Secondary Color Correction/Hue\" (id 43), \"Secondary Color Correction/Hue/Hue\""},
      {"Threshold", "parameter \"Threshold\": no parameter has this identifier or path"},
      {"70", "parameter \"70\": no parameter has identifier 70"},
      {"Hue//Start Threshold", "empty path segment"},
      {"", "empty parameter key"},
  };
  for (const auto& [key, text] : cases) {
    SCOPED_TRACE(key);
    try {
      host_->params().Find(key);
      // Reached only when Find returns; the failure is recorded and the remaining keys still run.
      ADD_FAILURE() << "found";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
    }
  }
}

TEST_F(ParamModelTest, DefaultsAreTheInitialValues) {
  EXPECT_EQ(host_->ValueAt(1), 1.0);
  EXPECT_EQ(host_->ValueAt(4), 50.0);
  EXPECT_EQ(host_->Value("Point 2 X Luma Curve"), 255.0);
  EXPECT_EQ(host_->Value("Point 3 Y Luma Curve"), 0.0);
  EXPECT_EQ(host_->Value("Hue Center"), 0.5);
  EXPECT_EQ(host_->Value("Luma/End Threshold"), 100.0);
  EXPECT_EQ(host_->Value("Invert"), 1.0);
}

TEST_F(ParamModelTest, ValidValuesAreKept) {
  // Slider texts may carry a plus sign and may sit exactly on a limit, such as 50 for "Soften".
  // Popup texts become the choice's number, so "invert MASK" gives 3.0, and checkbox texts become
  // 1.0 or 0.0.
  const std::vector<std::tuple<std::string, std::string, double>> cases = {
      {"soften", "10", 10.0},           {"Soften", "+50", 50.0},  {"Edge Thinning", "-100", -100.0},
      {"46", "30.25", 30.25},           {"Hue Center", "0", 0.0}, {"Show Split View", "ON", 1.0},
      {"Show Split View", "true", 1.0}, {"show mask", "1", 1.0},  {"show mask", "Off", 0.0},
      {"Invert", "invert MASK", 3.0},   {"Invert", "2", 2.0},     {"Output", "Luma", 2.0},
      {"Layout", "vertical", 2.0},
  };
  for (const auto& [key, text, expected] : cases) {
    SCOPED_TRACE(key + "=" + text);
    host_->SetValue(key, text);
    EXPECT_EQ(host_->Value(key), expected);
  }
  host_->SetNumber("Split View Percent", 12.5);
  EXPECT_EQ(host_->ValueAt(4), 12.5);
}

TEST_F(ParamModelTest, InvalidValuesAreRefusedNamingKeyAndAllowedValues) {
  // "nan" and "inf" do parse as numbers and are refused afterwards. NaN has its own message since
  // it compares false with both limits. Popups want plain digits, so "+2" fails here though "+50"
  // is fine for a slider.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"soften", "60", "parameter \"soften\": 60 is outside the valid range 0 to 50"},
      {"soften", "-0.5", "-0.5 is outside the valid range 0 to 50"},
      {"soften", "nan", "parameter \"soften\": NaN is not a value"},
      {"soften", "inf", "inf is outside the valid range 0 to 50"},
      {"soften", "ten", "\"ten\" is not a number; expected 0 to 50"},
      {"soften", "", "\"\" is not a number"},
      {"Hue Center", "1.5", "outside the valid range 0 to 1"},
      {"Show Mask", "maybe",
       "parameter \"Show Mask\": \"maybe\" is not one of on, off, true, false, 1, 0"},
      {"Show Mask", "2", "is not one of on, off"},
      {"Invert", "4",
       "parameter \"Invert\": \"4\" is not one of 1 to 3 or None, Invert Limit Color, Invert Mask"},
      {"Invert", "1.5", "\"1.5\" is not one of 1 to 3"},
      {"Invert", "+2", "\"+2\" is not one of 1 to 3"},
      {"Invert", "Inverse", "\"Inverse\" is not one of 1 to 3 or None"},
      {"Output", "3", "\"3\" is not one of 1 to 2 or Composite, Luma"},
      {"Luma Curve", "1",
       "parameter \"Luma Curve\": no value parameter has this identifier or path"},
      {"5", "1", "identifier 5 is a group (Luma Curve), which holds no value"},
      {"Start Threshold", "1", "is ambiguous"},
  };
  for (const auto& [key, text, message] : cases) {
    SCOPED_TRACE(key + "=" + text);
    // Taken anew for each case and compared in full below, so a refusal that altered some other
    // parameter would show too.
    const std::vector<double> before = host_->values().values;
    try {
      host_->SetValue(key, text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
    EXPECT_EQ(host_->values().values, before) << "a refused value changes nothing";
  }
  // SetNumber skips text parsing, so the NaN check has to hold for numbers as well.
  EXPECT_THROW(host_->SetNumber("soften", std::nan("")), std::invalid_argument);
}

}  // namespace
