// lumacurve info and params: the JSON that scripts read, and the text forms, one row per
// parameter; where the effect library is looked for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "cli_test_support.h"

namespace {

using cli_test::RunLumacurve;
using nlohmann::json;

// The checks are EXPECTs because gtest's ASSERT macros return without a value and so cannot be
// used in a function that returns one. A failed run is therefore still parsed, and json::parse
// throws on text that is not JSON, which fails the calling test too. Any text on standard error is
// a failure here, even when the exit code is 0.
json RunJson(const std::vector<std::string>& args) {
  const cli_test::RunResult run = RunLumacurve(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return json::parse(run.out);
}

// JSON has no hexadecimal, so the versions and flags are plain numbers in the output: 0x80002 is
// 524290 and 0x8040 is 32832. The same number written as a string would not compare equal. version
// and pipl_version are held to one value, as are flags and pipl_global_flags, so a change to one
// side of a pair shows.
TEST(InfoCommand, JsonHoldsTheIdentityAndWhatGlobalSetUpDeclared) {
  const json info = RunJson({"info", "--json"});
  const std::set<std::string> expectedKeys = {
      "name",         "name_key",          "category",   "category_key", "entry_point",
      "pipl_version", "pipl_global_flags", "match_name", "version",      "flags",
      "flags2",       "pixel_formats"};
  // Comparing whole sets fails on a key too many as well as on a missing one, so a key added to
  // the output must be added to expectedKeys too. The order of the keys does not matter.
  std::set<std::string> keys;
  for (const auto& item : info.items()) keys.insert(item.key());
  EXPECT_EQ(keys, expectedKeys);
  EXPECT_EQ(info["name"], "Luma Curve");
  EXPECT_EQ(info["name_key"], "$$$/Velunarix/VXFilters/LumaCurve/Name");
  EXPECT_EQ(info["category"], "Obsolete");
  EXPECT_EQ(info["category_key"], "$$$/Velunarix/FiltersAndEffects/Category/Obsolete");
  EXPECT_EQ(info["entry_point"], "EffectMain");
  EXPECT_EQ(info["pipl_version"], 0x80002);
  EXPECT_EQ(info["pipl_global_flags"], 0x8040);
  EXPECT_EQ(info["match_name"], "VRLX Luma Curve");
  EXPECT_EQ(info["version"], 0x80002);
  EXPECT_EQ(info["flags"], 0x8040);
  EXPECT_EQ(info["flags2"], 0x100);
  // Arrays compare element by element, so the order counts, and so does letter case: VUya, vUYa
  // and vuya are three different entries.
  EXPECT_EQ(info["pixel_formats"],
            json({"BGra", "VUya", "vUYa", "Bgra", "Vuya", "bgra", "vuya", "VUYA"}));
}

TEST(InfoCommand, TextNamesTheEffect) {
  const cli_test::RunResult run = RunLumacurve({"info"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Luma Curve"), std::string::npos);
  EXPECT_NE(run.out.find("EffectMain"), std::string::npos);
  // The formats come in the same order as in the JSON, joined by single spaces.
  EXPECT_NE(run.out.find("BGra VUya vUYa Bgra Vuya bgra vuya VUYA"), std::string::npos);
}

TEST(ParamsCommand, JsonListsTheParametersInOrder) {
  const json params = RunJson({"params", "--json"});
  ASSERT_TRUE(params.is_array());
  ASSERT_EQ(params.size(), 73u);
  const std::vector<std::string> fields = {
      "index",        "id",         "type",      "name",        "label",
      "choices",      "default",    "valid_min", "valid_max",   "slider_min",
      "slider_max",   "precision",  "ui_flags",  "param_flags", "display_flags",
      "slider_flags", "group_kind", "parent",    "path"};
  std::map<std::string, int> typeCounts;
  for (size_t i = 0; i < params.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const json& param = params[i];
    // The right size together with the presence of each listed field means exactly these 19 fields
    // and none besides.
    EXPECT_EQ(param.size(), fields.size());
    for (const std::string& field : fields) EXPECT_TRUE(param.contains(field)) << field;
    // index starts at 1 while the array starts at 0, so params[40] is the parameter with index 41.
    EXPECT_EQ(param["index"], i + 1);
    ++typeCounts[param["type"].get<std::string>()];
    const std::string type = param["type"];
    // Fields of other types are null.
    EXPECT_EQ(param["label"].is_null(), type != "checkbox");
    // Comparing the two booleans checks both directions: a popup must have choices, and an entry
    // of another type must have null there.
    EXPECT_EQ(param["choices"].is_null(), type != "popup");
    EXPECT_EQ(param["valid_min"].is_null(), type != "slider");
    EXPECT_EQ(param["precision"].is_null(), type != "slider");
    // The two group markers carry no default; a checkbox, popup or slider must have one.
    EXPECT_EQ(param["default"].is_null(), type == "group_start" || type == "group_end");
  }
  // The counts add up to the 73 entries (2 + 10 + 10 + 3 + 48), with as many group ends as starts.
  // A type not listed here would fail the comparison.
  EXPECT_EQ(
      typeCounts,
      (std::map<std::string, int>{
          {"checkbox", 2}, {"group_end", 10}, {"group_start", 10}, {"popup", 3}, {"slider", 48}}));
}

TEST(ParamsCommand, JsonObjectsOfEachKind) {
  const json params = RunJson({"params", "--json"});
  // Fatal, because the lines below index up to entry 70 and reading a const json array past its
  // end is undefined.
  ASSERT_EQ(params.size(), 73u);
  // nlohmann makes a braced list an object when each element is a pair starting with a string, and
  // an array otherwise. The outer list thus becomes an object and the two choices an array of
  // strings.
  const json output = {{"index", 1},
                       {"id", 1},
                       {"type", "popup"},
                       {"name", "Output"},
                       {"label", nullptr},
                       {"choices", {"Composite", "Luma"}},
                       {"default", 1},
                       {"valid_min", nullptr},
                       {"valid_max", nullptr},
                       {"slider_min", nullptr},
                       {"slider_max", nullptr},
                       {"precision", nullptr},
                       {"ui_flags", 0},
                       {"param_flags", 2},
                       {"display_flags", nullptr},
                       {"slider_flags", nullptr},
                       {"group_kind", nullptr},
                       {"parent", nullptr},
                       {"path", "Output"}};
  EXPECT_EQ(params[0], output);
  // The id and the index differ here (73 against 41), so one cannot stand in for the other. The
  // name is a single space, and the last part of the path is the label instead.
  const json showMask = {{"index", 41},
                         {"id", 73},
                         {"type", "checkbox"},
                         {"name", " "},
                         {"label", "Show Mask"},
                         {"choices", nullptr},
                         {"default", 0},
                         {"valid_min", nullptr},
                         {"valid_max", nullptr},
                         {"slider_min", nullptr},
                         {"slider_max", nullptr},
                         {"precision", nullptr},
                         {"ui_flags", 0},
                         {"param_flags", 2},
                         {"display_flags", nullptr},
                         {"slider_flags", nullptr},
                         {"group_kind", nullptr},
                         {"parent", 40},
                         {"path", "Secondary Color Correction/Show Mask"}};
  EXPECT_EQ(params[40], showMask);
  // parent holds an index, not an id: this slider's own id is 45, and its parent 45 is the entry
  // just before it, params[44].
  const json hueCentre = {{"index", 46},
                          {"id", 45},
                          {"type", "slider"},
                          {"name", " "},
                          {"label", nullptr},
                          {"choices", nullptr},
                          {"default", 0.5},
                          {"valid_min", 0.0},
                          {"valid_max", 1.0},
                          {"slider_min", 0.0},
                          {"slider_max", 1.0},
                          {"precision", 5},
                          {"ui_flags", 0x200},
                          {"param_flags", 2},
                          {"display_flags", 0},
                          {"slider_flags", 0},
                          {"group_kind", nullptr},
                          {"parent", 45},
                          {"path", "Secondary Color Correction/Hue/Hue/Hue Center"}};
  EXPECT_EQ(params[45], hueCentre);
  EXPECT_EQ(params[46]["path"], "Secondary Color Correction/Hue/Hue/Start Threshold");
  EXPECT_EQ(params[46]["id"], 46);
  EXPECT_EQ(params[7]["path"], "Luma Curve/Point 2 X Luma Curve");
  // Numbers compare by value across integer and floating types, so 255 in the output passes as
  // well as 255.0.
  EXPECT_EQ(params[7]["default"], 255.0);
  EXPECT_EQ(params[3]["display_flags"], 1);
  EXPECT_EQ(params[3]["slider_flags"], 1);
  EXPECT_EQ(params[1]["path"], "Show Split View");
  EXPECT_EQ(params[39]["group_kind"], 20);
  EXPECT_EQ(params[39]["name"], " ");
  // A group end is an entry of its own, here with index 38, and has a parent like the entries
  // around it.
  EXPECT_EQ(params[37]["type"], "group_end");
  EXPECT_EQ(params[37]["parent"], 5);
  EXPECT_EQ(params[70]["id"], 74);
  EXPECT_EQ(params[70]["choices"], json({"None", "Invert Limit Color", "Invert Mask"}));
}

// The 74 lines are one header and 73 parameters, so a row broken over two lines would fail.
TEST(ParamsCommand, TextHasAHeaderAndOneRowPerParameter) {
  const cli_test::RunResult run = RunLumacurve({"params"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(cli_test::LineCount(run.out), 74u);
  EXPECT_NE(run.out.find("Secondary Color Correction/Hue/Hue/Start Threshold"), std::string::npos);
  EXPECT_NE(run.out.find("0 to 50"), std::string::npos);
}

TEST(PluginLocation, OptionThenEnvironmentThenBesideTheProgram) {
  const std::string missing = "/nonexistent/LumaCurve.so";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    int exitCode;
  };
  // With neither option nor variable the library must still be found. The variable is used when
  // there is no option, and the option wins when both are given, before or after the command name.
  // The last case shows there is no falling back: a missing library named by --plugin fails
  // although the variable names a good one.
  const std::vector<Case> cases = {
      {{"info"}, {}, 0},
      {{"info"}, {"LUMACURVE_PLUGIN=" + missing}, 1},
      {{"--plugin", missing, "info"}, {}, 1},
      {{"info", "--plugin", cli_test::PluginPath()}, {"LUMACURVE_PLUGIN=" + missing}, 0},
      {{"--plugin", missing, "info"}, {"LUMACURVE_PLUGIN=" + cli_test::PluginPath()}, 1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const cli_test::RunResult run = RunLumacurve(cases[i].args, cases[i].environment);
    EXPECT_EQ(run.exitCode, cases[i].exitCode) << run.err;
    if (cases[i].exitCode != 0) {
      EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
      // The error must name the path that was tried, which in each failing case is the missing
      // one.
      EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    }
  }
}

}  // namespace
