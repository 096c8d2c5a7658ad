// The module's parameters as an application sees them through the f0r_ functions: order, names,
// types, explanations, and how values map onto the effect's (checked by rendering against the
// effect driven directly with the values in its own units).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "frei0r_module.h"
#include "reference_render.h"

namespace lumacurve::frei0r_test {
namespace {

// Checks the module by two routes to one picture: an instance set through f0r_ calls, and the
// reference renderer given the same settings in the effect's units. The reference's parameter
// list, cut down to those that carry a value, also supplies the expected order, types and
// defaults. The mapping tests put a shared base on both sides, change one parameter, check what is
// read back and then compare pixels. The changed value is appended after the base settings, so the
// comparison needs a later entry for the same key to win.
constexpr unsigned kWidth = 37;
constexpr unsigned kHeight = 23;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Loading the module can't stop a test by itself, so each test first asserts module.ok() before it
// calls through the function pointers. Instances are locals of the test bodies and so are gone
// before the fixture closes the module.
class Frei0rParams : public ::testing::Test {
 protected:
  Frei0rModule module{ModulePath()};
  ReferenceRenderer reference;
  std::vector<uint32_t> pattern = TestPattern(kWidth, kHeight);

  // The value parameters of the effect, in index order: what the frei0r list must follow.
  std::vector<const hostkit::ParamInfo*> ValueParams() const {
    // The pointers refer into the reference's own list and are good only as long as the fixture
    // is. Position in this vector is the frei0r index, which can differ from the effect's index
    // because entries without a value are left out.
    std::vector<const hostkit::ParamInfo*> values;
    for (const hostkit::ParamInfo& info : reference.params().params) {
      if (info.IsValue()) values.push_back(&info);
    }
    return values;
  }
};

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(Frei0rParams, PluginInfoNamesAFilterOnBgraFrames) {
  ASSERT_TRUE(module.ok());
  const f0r_plugin_info_t info = module.PluginInfo();
  EXPECT_STREQ(info.name, "lumacurve");
  EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_FILTER);
  EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_BGRA8888);
  EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
  // Valid indices are therefore 0 to 52. The tests below use 52 as the last parameter and 53 as
  // the first unknown index, so a new parameter means changing them too.
  EXPECT_EQ(info.num_params, 53);
}

TEST_F(Frei0rParams, EveryValueParameterInIndexOrderWithAUniqueSuffixName) {
  ASSERT_TRUE(module.ok());
  const std::vector<f0r_param_info_t> infos = module.ParamInfos();
  const std::vector<const hostkit::ParamInfo*> values = ValueParams();
  // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
  ASSERT_EQ(infos.size(), values.size());
  std::set<std::string> seen;
  for (size_t i = 0; i < infos.size(); ++i) {
    const hostkit::ParamInfo& effect = *values[i];
    SCOPED_TRACE("frei0r parameter " + std::to_string(i) + ", effect path " + effect.path);
    ASSERT_NE(infos[i].name, nullptr);
    const std::string name = infos[i].name;
    // Compared in lower case, since an application may fold case in names, as GStreamer's property
    // names do, and two names that differ only in case would then collide.
    EXPECT_TRUE(seen.insert(Lower(name)).second) << "name used twice: " << name;
    // A popup travels as text and a checkbox as a bool; every other value type is a double.
    const int expectedType = effect.type == hostkit::ParamType::Checkbox ? F0R_PARAM_BOOL
                             : effect.type == hostkit::ParamType::Popup  ? F0R_PARAM_STRING
                                                                         : F0R_PARAM_DOUBLE;
    EXPECT_EQ(infos[i].type, expectedType);
    // The name is a tail of the path at segment boundaries, and as a path key it names this
    // parameter and no other.
    std::string path = effect.path;
    std::string spaced = path;
    // Swapping one character for another keeps the length, so an offset found in the spaced text
    // also fits the path: "Luma/End Threshold" becomes "Luma End Threshold", and both start at 0.
    for (char& c : spaced) c = c == '/' ? ' ' : c;
    // Without this, a name longer than the path would wrap the unsigned subtraction below.
    ASSERT_GE(spaced.size(), name.size());
    const size_t start = spaced.size() - name.size();
    EXPECT_EQ(spaced.substr(start), name);
    // Looks in the original path, where a space inside a segment is still a space. "Threshold"
    // taken from "Luma/End Threshold" would fail here, as the character before it is a space and
    // not a slash.
    EXPECT_TRUE(start == 0 || path[start - 1] == '/');
    EXPECT_EQ(reference.params().Find(path.substr(start), true).index, effect.index);
  }
}

TEST_F(Frei0rParams, NamesTypesAndExplanations) {
  ASSERT_TRUE(module.ok());
  struct Case {
    int index;
    const char* name;
    int type;
    const char* explanation;
  };
  // The explanations give ranges in the effect's units, although the values themselves travel as
  // 0..1. Point n of the curve has X at index 4 + 2 * (n - 1) and Y right after it, so point 16 Y
  // is 4 + 30 + 1 = 35.
  const Case cases[] = {
      {0, "Output", F0R_PARAM_STRING, "Composite|Luma, or the number 1..2"},
      {1, "Show Split View", F0R_PARAM_BOOL, "on or off"},
      {2, "Layout", F0R_PARAM_STRING, "Horizontal|Vertical, or the number 1..2"},
      {3, "Split View Percent", F0R_PARAM_DOUBLE, "0..100"},
      {4, "Point 1 X Luma Curve", F0R_PARAM_DOUBLE, "0..255"},
      {7, "Point 2 Y Luma Curve", F0R_PARAM_DOUBLE, "0..255"},
      {35, "Point 16 Y Luma Curve", F0R_PARAM_DOUBLE, "0..255"},
      {36, "Show Mask", F0R_PARAM_BOOL, "on or off"},
      {37, "Hue Center", F0R_PARAM_DOUBLE, "0..1"},
      {38, "Hue Start Threshold", F0R_PARAM_DOUBLE, "0..100"},
      {41, "Hue End Softness", F0R_PARAM_DOUBLE, "0..100"},
      {42, "Saturation Start Threshold", F0R_PARAM_DOUBLE, "0..100"},
      {45, "Saturation End Softness", F0R_PARAM_DOUBLE, "0..100"},
      {46, "Luma Start Threshold", F0R_PARAM_DOUBLE, "0..100"},
      {49, "Luma End Softness", F0R_PARAM_DOUBLE, "0..100"},
      {50, "Soften", F0R_PARAM_DOUBLE, "0..50"},
      {51, "Edge Thinning", F0R_PARAM_DOUBLE, "-100..100"},
      {52, "Invert", F0R_PARAM_STRING, "None|Invert Limit Color|Invert Mask, or the number 1..3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f0r_param_info_t info{};
    module.getParamInfo(&info, c.index);
    ASSERT_NE(info.name, nullptr);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.type, c.type);
    EXPECT_STREQ(info.explanation, c.explanation);
  }
}

TEST_F(Frei0rParams, ANewInstanceAnswersTheEffectDefaults) {
  ASSERT_TRUE(module.ok());
  Frei0rInstance instance(module, kWidth, kHeight);
  const std::vector<const hostkit::ParamInfo*> values = ValueParams();
  for (size_t i = 0; i < values.size(); ++i) {
    const hostkit::ParamInfo& effect = *values[i];
    SCOPED_TRACE(effect.path);
    const int index = static_cast<int>(i);
    const double effectDefault = *effect.defaultValue;
    switch (effect.type) {
      case hostkit::ParamType::Popup:
        // Popup values count from 1 and the choices from 0, so a default of 1 is choices[0].
        EXPECT_EQ(instance.GetText(index),
                  (*effect.choices)[static_cast<size_t>(effectDefault) - 1]);
        break;
      case hostkit::ParamType::Checkbox:
        EXPECT_EQ(instance.GetDouble(index), effectDefault);
        break;
      default:
        // The inverse of the slider mapping: on a range of -100..100, a value of -50 reads back as
        // (-50 + 100) / 200 = 0.25. The division can round, so this case gets a tolerance where
        // the checkbox is compared exactly.
        EXPECT_NEAR(instance.GetDouble(index),
                    (effectDefault - *effect.sliderMin) / (*effect.sliderMax - *effect.sliderMin),
                    1e-12);
        break;
    }
  }
  // Matching read-backs don't prove that the effect receives these values, so an untouched
  // instance must also render like the effect with no settings given.
  EXPECT_TRUE(SamePixels(instance.Render(pattern), reference.Render(pattern, kWidth, kHeight, {})));
}

// Settings under every mapping case, so that the curve and a partial hue and luma mask make each
// parameter show in the picture: the frei0r values and the same in the effect's units.
const std::vector<std::pair<std::string, double>> kBaseFrei0r = {{"Point 2 Y Luma Curve", 0.75},
                                                                 {"Hue End Threshold", 0.5},
                                                                 {"Luma Start Threshold", 0.25},
                                                                 {"Luma Start Softness", 0.375}};
const EffectSettings kBaseEffect = {{"Point 2 Y Luma Curve", 191.25},
                                    {"Hue/End Threshold", 50.0},
                                    {"Luma/Start Threshold", 25.0},
                                    {"Luma/Start Softness", 37.5}};

// One parameter's history and its outcome. Several sets in a row show whether a bad value leaves
// the earlier one standing; the list must not be empty, because the trace message reads its last
// element.
struct NumberCase {
  const char* name;          // frei0r parameter
  std::vector<double> sets;  // values set in order
  double expectedGet;        // what f0r_get_param_value answers afterwards
  const char* key;           // the same parameter for the command-line tool
  double effectValue;        // the value the effect must render with
};

TEST_F(Frei0rParams, NumbersMapLinearlyAndAreHeldToTheRange) {
  ASSERT_TRUE(module.ok());
  // A number maps as min + value * (max - min), so 0.25 on Edge Thinning gives -100 + 0.25 * 200 =
  // -50. Values outside 0..1, infinities included, are held to the nearer end, and NaN is ignored:
  // it keeps the value set before, or the default if there was none. A checkbox reads back the
  // number it was given, so 0.49 stays 0.49, but the effect sees it as on only from 0.5 up.
  const NumberCase cases[] = {
      {"Point 2 Y Luma Curve", {0.0}, 0.0, "Point 2 Y Luma Curve", 0.0},
      {"Point 2 Y Luma Curve", {1.0}, 1.0, "Point 2 Y Luma Curve", 255.0},
      {"Point 2 Y Luma Curve", {0.5}, 0.5, "Point 2 Y Luma Curve", 127.5},
      {"Edge Thinning", {0.0}, 0.0, "Edge Thinning", -100.0},
      {"Edge Thinning", {1.0}, 1.0, "Edge Thinning", 100.0},
      {"Edge Thinning", {0.25}, 0.25, "Edge Thinning", -50.0},
      {"Edge Thinning", {kInf}, 1.0, "Edge Thinning", 100.0},
      {"Edge Thinning", {-kInf}, 0.0, "Edge Thinning", -100.0},
      {"Edge Thinning", {0.25, kNaN}, 0.25, "Edge Thinning", -50.0},
      {"Soften", {1.0}, 1.0, "Soften", 50.0},
      {"Soften", {1.7}, 1.0, "Soften", 50.0},
      {"Soften", {0.5, -0.5}, 0.0, "Soften", 0.0},
      {"Hue Center", {kNaN}, 0.5, "Hue Center", 0.5},
      {"Hue Center", {0.125}, 0.125, "Hue Center", 0.125},
      {"Luma End Threshold", {0.5}, 0.5, "Luma/End Threshold", 50.0},
      {"Show Mask", {1.0}, 1.0, "Show Mask", 1.0},
      {"Show Mask", {0.5}, 0.5, "Show Mask", 1.0},
      {"Show Mask", {0.49}, 0.49, "Show Mask", 0.0},
      {"Show Mask", {3.0}, 1.0, "Show Mask", 1.0},
      {"Show Mask", {1.0, kNaN}, 1.0, "Show Mask", 1.0},
      {"Show Mask", {1.0, -2.0}, 0.0, "Show Mask", 0.0},
  };
  const std::vector<uint32_t> base = reference.Render(pattern, kWidth, kHeight, kBaseEffect);
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " set " + std::to_string(c.sets.size()) + " time(s), last " +
                 std::to_string(c.sets.back()));
    // A new instance for each case, so that no value carries over from the one before.
    Frei0rInstance instance(module, kWidth, kHeight);
    // The base goes in first, so that a case on "Point 2 Y Luma Curve" replaces the base's 0.75
    // and not the other way round.
    for (const auto& [name, value] : kBaseFrei0r)
      instance.SetDouble(module.ParamIndex(name), value);
    const int index = module.ParamIndex(c.name);
    for (double value : c.sets) instance.SetDouble(index, value);
    EXPECT_EQ(instance.GetDouble(index), c.expectedGet);

    EffectSettings settings = kBaseEffect;
    settings.emplace_back(c.key, c.effectValue);
    const std::vector<uint32_t> expected = reference.Render(pattern, kWidth, kHeight, settings);
    EXPECT_TRUE(SamePixels(instance.Render(pattern), expected));
    // A case that ends on the effect's default, such as Hue Center at 0.5, can leave the base
    // picture as it is and is excused. The others must change it, or the pixel comparison above
    // would pass even if the value never reached the effect.
    const bool isBaseValue = reference.params().Find(c.key).defaultValue == c.effectValue;
    if (!isBaseValue) {
      EXPECT_FALSE(SamePixels(expected, base)) << "the case does not show in the picture";
    }
  }
}

// The popup counterpart of NumberCase. A null pointer is a permitted entry in sets, but the list
// itself must not be empty.
struct ChoiceCase {
  const char* name;
  std::vector<const char*> sets;
  const char* expectedGet;
  const char* key;
  double effectValue;  // 1-based choice
};

TEST_F(Frei0rParams, PopupsTakeAChoiceTextOrItsNumberAndIgnoreTheRest) {
  ASSERT_TRUE(module.ok());
  // A choice is accepted by its text in any case, or by its plain number with spaces around it
  // allowed, and reads back as the effect's own spelling. Numbers outside the list ("0" and "4"
  // for three choices, "3" for the two of Output), signs, decimals, unknown or empty text and null
  // leave the earlier choice in place. Those cases set a valid choice first, so that ignoring the
  // second can be told from falling back to the default.
  const ChoiceCase cases[] = {
      {"Invert", {"Invert Mask"}, "Invert Mask", "Invert", 3},
      {"Invert", {"invert limit color"}, "Invert Limit Color", "Invert", 2},
      {"Invert", {" 3 "}, "Invert Mask", "Invert", 3},
      {"Invert", {"2"}, "Invert Limit Color", "Invert", 2},
      {"Invert", {"3", "None"}, "None", "Invert", 1},
      {"Invert", {"2", "Bogus"}, "Invert Limit Color", "Invert", 2},
      {"Invert", {"3", "0"}, "Invert Mask", "Invert", 3},
      {"Invert", {"3", "4"}, "Invert Mask", "Invert", 3},
      {"Invert", {"3", " 2 "}, "Invert Limit Color", "Invert", 2},
      {"Invert", {"3", "+2"}, "Invert Mask", "Invert", 3},
      {"Invert", {"3", "2.0"}, "Invert Mask", "Invert", 3},
      {"Invert", {"3", "2.5"}, "Invert Mask", "Invert", 3},
      {"Invert", {"3", "nan"}, "Invert Mask", "Invert", 3},
      {"Invert", {"3", ""}, "Invert Mask", "Invert", 3},
      {"Invert", {"3", nullptr}, "Invert Mask", "Invert", 3},
      {"Output", {"Luma"}, "Luma", "Output", 2},
      {"Output", {"Luma", "3"}, "Luma", "Output", 2},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " set to \"" +
                 (c.sets.back() != nullptr ? c.sets.back() : "<null>") + "\" last");
    Frei0rInstance instance(module, kWidth, kHeight);
    for (const auto& [name, value] : kBaseFrei0r)
      instance.SetDouble(module.ParamIndex(name), value);
    const int index = module.ParamIndex(c.name);
    for (const char* text : c.sets) instance.SetText(index, text);
    EXPECT_EQ(instance.GetText(index), c.expectedGet);

    EffectSettings settings = kBaseEffect;
    // The reference takes the choice by its number, so this also checks that the text was turned
    // into the right one.
    settings.emplace_back(c.key, c.effectValue);
    EXPECT_TRUE(
        SamePixels(instance.Render(pattern), reference.Render(pattern, kWidth, kHeight, settings)));
  }
}

TEST_F(Frei0rParams, UnknownIndicesAndNullValuesAreIgnored) {
  ASSERT_TRUE(module.ok());
  Frei0rInstance instance(module, kWidth, kHeight);
  double value = 0.75;
  module.setParamValue(instance.get(), &value, -1);
  module.setParamValue(instance.get(), &value, 53);
  // Index 50 is a real parameter, Soften, so here only the null value can be the reason for
  // ignoring the call.
  module.setParamValue(instance.get(), nullptr, 50);
  double untouched = -7.0;
  module.getParamValue(instance.get(), &untouched, 53);
  // The caller's variable must keep its old content for an unknown index, not be set to zero.
  EXPECT_EQ(untouched, -7.0);
  f0r_param_info_t info{nullptr, -1, nullptr};
  module.getParamInfo(&info, 53);
  EXPECT_EQ(info.name, nullptr);
  // Shows that none of the three calls changed a parameter, for instance by clamping 53 to the
  // last index: the picture is still the one with the defaults.
  EXPECT_TRUE(SamePixels(instance.Render(pattern), reference.Render(pattern, kWidth, kHeight, {})));
}

}  // namespace
}  // namespace lumacurve::frei0r_test
