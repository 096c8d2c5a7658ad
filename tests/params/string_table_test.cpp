// The string table as global set-up hands it to the host: descriptor, 55 texts, terminator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/effect_main.h"
#include "fake_host.h"

namespace {

// Checks the text table that the effect registers with the host during global set-up. The fixture
// runs that command and keeps the registered descriptor, and the tests read its entries by
// position: the notice at 0, the named texts at 1 to 54 and the terminator at 55. An entry holds
// key and default text in one string, joined by an equals sign behind this prefix, so a change to
// either part shows as a mismatch.
const std::string kPrefix = "$$$/Velunarix/VXFilters/LumaCurve/";

struct KeyText {
  std::string key;
  std::string text;
};

// Indices 1 to 54, key and default text.
std::vector<KeyText> ExpectedEntries() {
  std::vector<KeyText> entries = {
      {"kStrShowSplitView", "Show Split View"},
      {"kStrSplitViewLayout", "Layout"},
      {"kStrSplitViewLayoutChoices", "Horizontal|Vertical"},
      {"kStrSplitViewPercent", "Split View Percent"},
      {"kStrViewMode", "Output"},
      {"kStrViewModeChoices", "Composite|Luma"},
  };
  // These pairs follow the six texts above and fill entries 7 to 38: point k has its X at 5 + 2k
  // and its Y at 6 + 2k.
  for (int k = 1; k <= 16; ++k) {
    const std::string n = std::to_string(k);
    entries.push_back({"kStrLumaCurvePoint" + n + "X", "Point " + n + " X Luma Curve"});
    entries.push_back({"kStrLumaCurvePoint" + n + "Y", "Point " + n + " Y Luma Curve"});
  }
  const std::vector<KeyText> rest = {
      {"kStrLumaCurveGroup", "Luma Curve"},
      {"kStrLumaCurveSecondaryColorCorrection", "Secondary Color Correction"},
      {"kStrLumaCurveCenter", "Center"},
      {"kStrLumaCurveHue", "Hue"},
      {"kStrLumaCurveSaturation", "Saturation"},
      {"kStrLumaCurveLuma", "Luma"},
      {"kStrLumaCurveStartThreshold", "Start Threshold"},
      {"kStrLumaCurveStartSoftness", "Start Softness"},
      {"kStrLumaCurveEndThreshold", "End Threshold"},
      {"kStrLumaCurveEndSoftness", "End Softness"},
      {"kStrLumaCurveSoften", "Soften"},
      {"kStrLumaCurveEdgeThinning", "Edge Thinning"},
      {"kStrSpaceLabelText", " "},
      {"kShowMask", "Show Mask"},
      {"kStrInvert", "Invert"},
      {"kStrInvertChoices", "None|Invert Limit Color|Invert Mask"},
  };
  entries.insert(entries.end(), rest.begin(), rest.end());
  return entries;
}

class StringTable : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
    ASSERT_NE(host.registeredTable, nullptr);
    // Borrowed from the host's record, not owned. A failed assert in SetUp keeps the test body
    // from running, so the tests may use it without a null check.
    descriptor = host.registeredTable;
  }
  FakeHost host{EffectMain};
  const VXStringTableDescriptor* descriptor = nullptr;
};

TEST_F(StringTable, DescriptorNamesTheTableAndCountsTheTerminator) {
  EXPECT_STREQ(descriptor->tableName, "FX");
  // The notice, 54 texts and the terminator: 1 + 54 + 1 = 56.
  EXPECT_EQ(descriptor->entryCount, 56u);
  EXPECT_EQ(descriptor->reserved, 0u);
  const VXStringEntry& terminator = descriptor->entries[55];
  EXPECT_EQ(terminator.text, nullptr);
  // The terminator is marked by the null text and by two cache words with all bits set; entries 1
  // to 54 hold zeros in those words.
  EXPECT_EQ(terminator.cache[0], ~uint64_t{0});
  EXPECT_EQ(terminator.cache[1], ~uint64_t{0});
  EXPECT_EQ(terminator.cache[2], 0u);
}

TEST_F(StringTable, EveryEntryIsPrefixKeyEqualsDefaultText) {
  const std::vector<KeyText> expected = ExpectedEntries();
  ASSERT_EQ(expected.size(), 54u);
  for (size_t i = 1; i <= expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "entry " << i);
    const VXStringEntry& entry = descriptor->entries[i];
    ASSERT_NE(entry.text, nullptr);
    // The list counts from 0 and the entries from 1, hence i - 1: entry 2 must end in
    // "kStrSplitViewLayout=Layout".
    EXPECT_EQ(std::string(entry.text), kPrefix + expected[i - 1].key + "=" + expected[i - 1].text);
    EXPECT_EQ(entry.cache[0], 0u);
    EXPECT_EQ(entry.cache[1], 0u);
    EXPECT_EQ(entry.cache[2], 0u);
  }
}

TEST_F(StringTable, NoticeIsTheNameThenOneLine) {
  const std::string head = kPrefix + "0000=LumaCurve...^n";
  const std::string text = descriptor->entries[0].text;
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
  const std::string line = text.substr(head.size());
  EXPECT_FALSE(line.empty());
  // The head already contains the ^n after the name; another one would mean that the notice runs
  // over more than one line.
  EXPECT_EQ(line.find("^n"), std::string::npos);
  EXPECT_EQ(descriptor->entries[0].cache[0], 0u);
}

TEST_F(StringTable, BlankLabelIsOneSpaceAndCurvePointsAlternateXAndY) {
  EXPECT_EQ(std::string(descriptor->entries[51].text), kPrefix + "kStrSpaceLabelText= ");
  for (int k = 1; k <= 16; ++k) {
    SCOPED_TRACE(testing::Message() << "point " << k);
    const std::string n = std::to_string(k);
    EXPECT_EQ(std::string(descriptor->entries[5 + 2 * k].text),
              kPrefix + "kStrLumaCurvePoint" + n + "X=Point " + n + " X Luma Curve");
    EXPECT_EQ(std::string(descriptor->entries[6 + 2 * k].text),
              kPrefix + "kStrLumaCurvePoint" + n + "Y=Point " + n + " Y Luma Curve");
  }
}

// The descriptor is reached through a pointer to const, but its entries are not const. Writing
// through this reference shows that the table lies in writable memory.
TEST_F(StringTable, CacheWordsAreTheHostsToWrite) {
  VXStringEntry& entry = descriptor->entries[1];
  entry.cache[0] = 0x1234;
  entry.cache[2] = 0x5678;
  EXPECT_EQ(entry.cache[0], 0x1234u);
  // Back to the zeros that other tests expect, in case the table outlives this host.
  entry.cache[0] = 0;
  entry.cache[2] = 0;
}

}  // namespace
