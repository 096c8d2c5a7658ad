// Popup and checkbox texts as every front end reads them: the command line's --set, presets and
// the frei0r bridge all go through these two functions.
#include <gtest/gtest.h>
#include <hostkit/param_text.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The Invert popup's choices, one of them with the stray spaces a choices text may carry.
const std::vector<std::string> kChoices = {"None", " Invert Limit Color ", "Invert Mask"};

TEST(ParamText, PopupTakesAPlainNumberInRangeOrAChoiceText) {
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {"1", 1},
      {"3", 3},
      {" 2 ", 2},
      {"\t2\r\n", 2},
      {"02", 2},
      {"None", 1},
      {"invert MASK", 3},
      {"  invert limit color", 2},
      {"0", std::nullopt},
      {"4", std::nullopt},
      {"+2", std::nullopt},
      {"-1", std::nullopt},
      {"2.0", std::nullopt},
      {"2e0", std::nullopt},
      {"0x2", std::nullopt},
      {"2 3", std::nullopt},
      {"99999999999", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"Invert", std::nullopt},
      {"Invert Mask!", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE("\"" + text + "\"");
    EXPECT_EQ(hostkit::ParsePopupText(text, kChoices, 3), expected);
  }
}

TEST(ParamText, TheChoiceCountBoundsNumbersAndNames) {
  // Fewer declared choices than named ones: the extra names are not choices.
  EXPECT_EQ(hostkit::ParsePopupText("Invert Mask", kChoices, 2), std::nullopt);
  EXPECT_EQ(hostkit::ParsePopupText("3", kChoices, 2), std::nullopt);
  EXPECT_EQ(hostkit::ParsePopupText("2", kChoices, 2), 2);
  // More declared than named: the unnamed one is reached by its number only.
  const std::vector<std::string> twoNames = {"Composite", "Luma"};
  EXPECT_EQ(hostkit::ParsePopupText("3", twoNames, 3), 3);
  EXPECT_EQ(hostkit::ParsePopupText("luma", twoNames, 3), 2);
  EXPECT_EQ(hostkit::ParsePopupText("1", {}, 0), std::nullopt);
  // A blank name is no name: its choice is reached by number only.
  const std::vector<std::string> blankSecond = {"A", " ", "C"};
  EXPECT_EQ(hostkit::ParsePopupText(" ", blankSecond, 3), std::nullopt);
  EXPECT_EQ(hostkit::ParsePopupText("2", blankSecond, 3), 2);
}

TEST(ParamText, CheckboxTakesOnOffTrueFalseOneZero) {
  const std::vector<std::pair<std::string, std::optional<bool>>> cases = {
      {"on", true},        {"ON", true},         {" true\n", true},     {"1", true},
      {"off", false},      {"False", false},     {"\t0 ", false},       {"yes", std::nullopt},
      {"2", std::nullopt}, {"+1", std::nullopt}, {"1.0", std::nullopt}, {"onn", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE("\"" + text + "\"");
    EXPECT_EQ(hostkit::ParseCheckboxText(text), expected);
  }
}

}  // namespace
