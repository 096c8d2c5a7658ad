// Parameter set-up through the entry point, checked against the parameter table: identifiers,
// types, names, texts, ranges, defaults, flags, group kinds and nesting.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "entry/effect_main.h"
#include "fake_host.h"

namespace {

// Keeps an independent table of the 73 parameters and compares it with what the fake host received
// from parameter set-up. Small builders fill in the values that parameters of one kind share,
// ExpectedParams puts the results in the order of adding, and the tests walk that list and the
// host's record side by side. Element i of both lists is index i + 1. The fixture runs global
// set-up first and then clears the call log, because one test expects the log to begin with
// parameter set-up's own first call.
enum Kind { kPopup, kCheckbox, kSlider, kStart, kEnd };

struct Expected {
  // Not the same as the index: id 73 stands at index 41, id 74 at index 71, and id 70 does not
  // occur.
  int32_t id;
  Kind kind;
  std::string name;
  std::string text;  // checkbox label or popup choices
  int16_t choices;
  float dflt;
  float minimum;
  float maximum;
  int16_t precision;
  int32_t uiFlags;
  int32_t paramFlags;
  int16_t displayFlags;
  uint32_t sliderFlags;
  // Empty for a group start without a kind and for whatever is not a group start.
  std::optional<int32_t> groupKind;
  int32_t parent;  // index of the enclosing group start (the one it closes, for a group end); 0 top
};

Expected Popup(int32_t id, std::string name, std::string choices, int16_t count, int32_t flags,
               int32_t parent) {
  // Popup values count from 1, so the default of 1 selects the first choice.
  return {id, kPopup, name, choices, count, 1, 0, 0, 0, 0, flags, 0, 0, {}, parent};
}
Expected Checkbox(int32_t id, std::string label, int32_t parent) {
  // The visible text travels as the label, while the name is the single space of the blank text.
  return {id, kCheckbox, " ", label, 0, 0, 0, 0, 0, 0, 0x2, 0, 0, {}, parent};
}
Expected Slider(int32_t id, std::string name, float minimum, float maximum, float dflt,
                int16_t precision, int32_t parent, int32_t paramFlags = 0, int32_t uiFlags = 0) {
  return {id,        kSlider, name,       "", 0, dflt, minimum, maximum,
          precision, uiFlags, paramFlags, 0,  0, {},   parent};
}
Expected Start(int32_t id, std::string name, int32_t parent, std::optional<int32_t> kind = {}) {
  // A group start that carries a kind is expected to have flag 0x20 as well; one without a kind
  // has no flags.
  return {id, kStart, name, "", 0, 0, 0, 0, 0, 0, kind ? 0x20 : 0, 0, 0, kind, parent};
}
Expected End(int32_t id, int32_t closes) {
  return {id, kEnd, "", "", 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, closes};
}

// Indices 1 to 73 in order.
std::vector<Expected> ExpectedParams() {
  std::vector<Expected> params = {
      Popup(1, "Output", "Composite|Luma", 2, 0x2, 0),
      Checkbox(2, "Show Split View", 0),
      Popup(3, "Layout", "Horizontal|Vertical", 2, 0, 0),
      {4, kSlider, "Split View Percent", "", 0, 50, 0, 100, 2, 0, 0, 1, 1, {}, 0},
      Start(5, "Luma Curve", 0, 15),
  };
  // Point k takes ids 4 + 2k and 5 + 2k: 6 and 7 for the first point, 36 and 37 for the last. In
  // this stretch id and index are equal.
  for (int32_t k = 1; k <= 16; ++k) {
    const std::string n = std::to_string(k);
    // Point 1 starts at (0, 0) and point 2 at (255, 255), which makes the default curve a straight
    // line from corner to corner; the remaining points rest at (0, 0).
    const float corner = k == 2 ? 255.0f : 0.0f;
    params.push_back(
        Slider(4 + 2 * k, "Point " + n + " X Luma Curve", 0, 255, corner, 0, 5, 0, 0x200));
    params.push_back(
        Slider(5 + 2 * k, "Point " + n + " Y Luma Curve", 0, 255, corner, 0, 5, 0, 0x200));
  }
  const std::vector<Expected> rest = {
      End(38, 5),
      Start(39, "Secondary Color Correction", 0),
      Start(40, " ", 39, 20),
      Checkbox(73, "Show Mask", 40),
      Start(41, "Center", 40, 16),
      End(42, 42),
      Start(43, "Hue", 40),
      Start(44, "Hue", 44, 17),
      Slider(45, " ", 0, 1, 0.5f, 5, 45, 0x2, 0x200),
      Slider(46, "Start Threshold", 0, 100, 0, 2, 45, 0x2),
      Slider(47, "Start Softness", 0, 100, 0, 2, 45),
      Slider(48, "End Threshold", 0, 100, 100, 2, 45, 0x2),
      Slider(49, "End Softness", 0, 100, 0, 2, 45),
      End(50, 45),
      End(51, 44),
      Start(52, "Saturation", 40),
      Start(53, "Saturation", 53, 18),
      Slider(54, "Start Threshold", 0, 100, 0, 2, 54),
      Slider(55, "Start Softness", 0, 100, 0, 2, 54),
      Slider(56, "End Threshold", 0, 100, 100, 2, 54),
      Slider(57, "End Softness", 0, 100, 0, 2, 54),
      End(58, 54),
      End(59, 53),
      Start(60, "Luma", 40),
      Start(61, "Luma", 61, 19),
      Slider(62, "Start Threshold", 0, 100, 0, 2, 62),
      Slider(63, "Start Softness", 0, 100, 0, 2, 62),
      Slider(64, "End Threshold", 0, 100, 100, 2, 62),
      Slider(65, "End Softness", 0, 100, 0, 2, 62),
      End(66, 62),
      End(67, 61),
      Slider(68, "Soften", 0, 50, 0, 2, 40),
      Slider(69, "Edge Thinning", -100, 100, 0, 2, 40),
      Popup(74, "Invert", "None|Invert Limit Color|Invert Mask", 3, 0x2, 40),
      End(71, 40),
      End(72, 39),
  };
  params.insert(params.end(), rest.begin(), rest.end());
  return params;
}

int32_t TypeOf(Kind kind) {
  switch (kind) {
    case kPopup:
      return VX_PARAM_POPUP;
    case kCheckbox:
      return VX_PARAM_CHECKBOX;
    case kSlider:
      return VX_PARAM_FLOAT_SLIDER;
    case kStart:
      return VX_PARAM_GROUP_START;
    case kEnd:
      return VX_PARAM_GROUP_END;
  }
  return -1;
}

// Looks at raw bytes, so one helper covers name padding, reserved fields and a whole union
// whatever their types.
bool AllZero(const void* bytes, size_t size) {
  const auto* first = static_cast<const unsigned char*>(bytes);
  for (size_t i = 0; i < size; ++i) {
    if (first[i] != 0) return false;
  }
  return true;
}

class ParamSetup : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
    host.calls.clear();
    host.out.numParams = -5;
  }
  FakeHost host{EffectMain};
};

TEST_F(ParamSetup, DefinesTheSeventyThreeParametersOfTheTable) {
  ASSERT_EQ(host.Run(VX_CMD_PARAMS_SETUP), VX_ERR_NONE);
  EXPECT_EQ(host.out.numParams, 74);
  EXPECT_EQ(host.out.flags & VX_OUTFLAG_DISPLAY_MESSAGE, 0u);

  const std::vector<Expected> expected = ExpectedParams();
  // The sizes are asserted rather than expected, because the loop reads both lists with the same i
  // and would run past the end of a shorter one.
  ASSERT_EQ(expected.size(), 73u);
  ASSERT_EQ(host.params.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Expected& e = expected[i];
    const FakeParam& p = host.params[i];
    const VXParamDef& d = p.def;
    SCOPED_TRACE(testing::Message() << "index " << i + 1 << " (" << e.name << ")");
    EXPECT_EQ(p.index, -1);
    EXPECT_EQ(d.uniqueId, e.id);
    EXPECT_EQ(d.type, TypeOf(e.kind));
    EXPECT_EQ(p.name, e.name);
    // From the end of the text to the end of the field there must be zeros, the terminator
    // included: for "Output" the check starts at d.name[6]. Leftover bytes behind a name would
    // fail here although the name itself compares equal.
    EXPECT_TRUE(AllZero(d.name + p.name.size(), sizeof d.name - p.name.size()));
    EXPECT_EQ(d.uiFlags, e.uiFlags);
    EXPECT_EQ(d.reserved, 0);
    EXPECT_EQ(d.paramFlags, e.paramFlags);
    EXPECT_EQ(d.reserved2, 0);
    EXPECT_EQ(p.groupKind, e.groupKind);
    switch (e.kind) {
      case kPopup:
        EXPECT_EQ(p.choices, e.text);
        EXPECT_EQ(d.u.popup.numChoices, e.choices);
        EXPECT_EQ(d.u.popup.dflt, 1);
        EXPECT_EQ(d.u.popup.value, 1);
        break;
      case kCheckbox:
        EXPECT_EQ(p.label, e.text);
        EXPECT_EQ(d.u.checkbox.dflt, 0);
        EXPECT_EQ(d.u.checkbox.value, 0);
        EXPECT_TRUE(AllZero(d.u.checkbox.reserved, sizeof d.u.checkbox.reserved));
        break;
      case kSlider: {
        const VXFloatSliderDef& s = d.u.slider;
        // Every number of the table is exact in single precision.
        EXPECT_EQ(s.value, static_cast<double>(e.dflt));
        EXPECT_EQ(s.dflt, e.dflt);
        EXPECT_EQ(s.validMin, e.minimum);
        EXPECT_EQ(s.validMax, e.maximum);
        EXPECT_EQ(s.sliderMin, e.minimum);
        EXPECT_EQ(s.sliderMax, e.maximum);
        EXPECT_EQ(s.precision, e.precision);
        EXPECT_EQ(s.displayFlags, e.displayFlags);
        EXPECT_EQ(s.sliderFlags, e.sliderFlags);
        // Compared as bits, so the stored value must have exactly this pattern and the
        // neighbouring single-precision value fails.
        EXPECT_EQ(std::bit_cast<uint32_t>(s.dragTolerance), 0x3D4CCCCDu);
        EXPECT_EQ(s.reservedFlag, 0);
        EXPECT_EQ(s.valueScale, 1.0f);
        EXPECT_TRUE(AllZero(s.reserved, sizeof s.reserved));
        EXPECT_TRUE(AllZero(s.reserved2, sizeof s.reserved2));
        break;
      }
      case kStart:
      case kEnd:
        // A group start or end has no value of its own, so the whole union must have stayed zero.
        EXPECT_TRUE(AllZero(&d.u, sizeof d.u));
        break;
    }
  }
}

TEST_F(ParamSetup, GroupsNestAsTheTableSays) {
  ASSERT_EQ(host.Run(VX_CMD_PARAMS_SETUP), VX_ERR_NONE);
  const std::vector<Expected> expected = ExpectedParams();
  ASSERT_EQ(host.params.size(), expected.size());
  // Indices of the groups now open, innermost last. Indices start at 1, which leaves 0 free to
  // mean the top level.
  std::vector<int32_t> open;
  int starts = 0;
  int ends = 0;
  for (size_t i = 0; i < host.params.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "index " << i + 1);
    const int32_t type = host.params[i].def.type;
    // Read before the push or pop below, so a start is checked against the group around it and an
    // end against the group it closes: the end at index 43 must find 42 here.
    const int32_t enclosing = open.empty() ? 0 : open.back();
    if (type == VX_PARAM_GROUP_START) {
      ++starts;
      EXPECT_EQ(enclosing, expected[i].parent);
      open.push_back(static_cast<int32_t>(i + 1));
    } else if (type == VX_PARAM_GROUP_END) {
      ++ends;
      ASSERT_FALSE(open.empty());
      EXPECT_EQ(enclosing, expected[i].parent);
      open.pop_back();
    } else {
      EXPECT_EQ(enclosing, expected[i].parent);
    }
  }
  EXPECT_TRUE(open.empty());
  EXPECT_EQ(starts, 10);
  EXPECT_EQ(ends, 10);
}

TEST_F(ParamSetup, KindFollowsItsGroupStartAndTheSuiteIsReleasedLast) {
  ASSERT_EQ(host.Run(VX_CMD_PARAMS_SETUP), VX_ERR_NONE);
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.front(), "acquireSuite:PF Group Param Suite:1");
  EXPECT_EQ(host.calls.back(), "releaseSuite:PF Group Param Suite:1");
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"addParam:5", "setGroupKind:15"},  {"addParam:40", "setGroupKind:20"},
      {"addParam:41", "setGroupKind:16"}, {"addParam:44", "setGroupKind:17"},
      {"addParam:53", "setGroupKind:18"}, {"addParam:61", "setGroupKind:19"},
  };
  std::vector<std::pair<std::string, std::string>> seen;
  // Starts at 1 because a kind call is paired with the call just before it. The number after
  // addParam is the id, so the Center group at index 42 shows up as addParam:41.
  for (size_t i = 1; i < host.calls.size(); ++i) {
    // With position 0, rfind can match only at the start of the string, which makes this a prefix
    // test.
    if (host.calls[i].rfind("setGroupKind:", 0) == 0)
      seen.emplace_back(host.calls[i - 1], host.calls[i]);
  }
  EXPECT_EQ(seen, kinds);
  for (const auto& call : host.groupKinds) EXPECT_EQ(call.index, -1);
}

TEST_F(ParamSetup, LooksUpEveryTextButTheNoticeAndTheBlankLabelOnce) {
  ASSERT_EQ(host.Run(VX_CMD_PARAMS_SETUP), VX_ERR_NONE);
  // One slot per table entry, the terminator at 55 included. The asserts in the loop come before
  // the increment, so an index out of range ends the test instead of writing outside the vector.
  std::vector<int> counts(56, 0);
  for (const FakeHost::Lookup& lookup : host.lookups) {
    ASSERT_GE(lookup.index, 0);
    ASSERT_LT(lookup.index, 55);
    ++counts[static_cast<size_t>(lookup.index)];
    EXPECT_EQ(lookup.table, host.hostStringTable);
    EXPECT_EQ(lookup.reserved1, 0);
    EXPECT_EQ(lookup.reserved2, 0);
  }
  EXPECT_EQ(counts[0], 0);
  for (int index = 1; index <= 54; ++index) {
    SCOPED_TRACE(testing::Message() << "string " << index);
    EXPECT_GE(counts[static_cast<size_t>(index)], 1);
  }
  // Four parameters are named with the blank text, at indices 2, 40, 41 and 46, yet one lookup is
  // expected, so its result has to be kept and used again.
  EXPECT_EQ(counts[51], 1);
  EXPECT_EQ(counts[45], 3);  // "Start Threshold" names one slider per qualifier channel
}

TEST_F(ParamSetup, LongLocalizedNamesAreCutOnACharacterBoundary) {
  // 20 two-byte characters: 40 bytes, cut to the 15 that fit in 31.
  std::string accents;
  for (int i = 0; i < 20; ++i) accents += "\xC3\xA9";
  // Three-byte characters after "ab": the 10th would straddle the 31st byte.
  std::string euros = "ab";
  // Two bytes and nine whole characters make 2 + 9 * 3 = 29; a tenth would end at byte 32, so the
  // name stops at 29 although 31 bytes fit.
  for (int i = 0; i < 12; ++i) euros += "\xE2\x82\xAC";
  const std::string choices =
      "Ninguno|Invertir el color del l\xC3\xADmite|Invertir la m\xC3\xA1scara";
  // Text 39 names index 5, text 45 the Start Threshold sliders at 47, 55 and 63, text 51 the blank
  // names, and text 54 holds the choices at index 71.
  host.textOverrides = {{39, accents}, {45, euros}, {51, accents}, {54, choices}};

  ASSERT_EQ(host.Run(VX_CMD_PARAMS_SETUP), VX_ERR_NONE);

  ASSERT_EQ(host.params.size(), 73u);
  EXPECT_EQ(host.params[5 - 1].name, accents.substr(0, 30));
  EXPECT_EQ(host.params[47 - 1].name, euros.substr(0, 29));
  EXPECT_EQ(host.params[63 - 1].name, euros.substr(0, 29));
  for (int index : {2, 40, 41, 46}) {
    SCOPED_TRACE(testing::Message() << "index " << index);
    EXPECT_EQ(host.params[static_cast<size_t>(index - 1)].name, accents.substr(0, 30));
  }
  // Choices and labels go by pointer and are not cut.
  EXPECT_EQ(host.params[71 - 1].choices, choices);
}

}  // namespace
