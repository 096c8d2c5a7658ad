// The property list the library carries, rebuilt here byte by byte from its tables: header, then
// eleven properties, codes stored last character first, values filled to a multiple of 4.
#include "entry/property_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "entry/effect_main.h"
#include "fake_host.h"

namespace {

// Rebuilds the expected property list from a readable table and compares it with kPropertyList
// byte by byte. ExpectedProperties supplies offset, key, length and value; ExpectedPropertyList
// serializes them after the header, checking each offset as it goes. Further tests read the stored
// bytes directly and tie two of the values to what global set-up declares, so both places must
// change together.
struct ExpectedProperty {
  size_t offset;
  const char* key;
  uint32_t length;
  std::vector<uint8_t> value;  // the value bytes, fill included
};

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

std::vector<uint8_t> Reversed(const std::string& code) { return {code.rbegin(), code.rend()}; }

std::vector<ExpectedProperty> ExpectedProperties() {
  const std::string name = "$$$/Velunarix/VXFilters/LumaCurve/Name=Luma Curve";
  const std::string category = "$$$/Velunarix/FiltersAndEffects/Category/Obsolete=Obsolete";
  // Each offset is the previous one plus 16 bytes of property header plus the stored value: 30 +
  // 16 + 52 = 98. Names start with a length byte, so "name" is 1 + 49 + 2 fill bytes = 52. The
  // entry point has no length byte and ends in zeros.
  return {
      {10, "kind", 4, Reversed("eFKT")},
      {30, "name", 52, Join({{49}, Text(name), {0, 0}})},
      {98, "catg", 60, Join({{58}, Text(category), {0}})},
      {174, "8664", 12, Join({Text("EffectMain"), {0, 0}})},
      {202, "ePVR", 4, {0x02, 0x00, 0x00, 0x00}},
      {222, "eSVR", 4, {0x0D, 0x00, 0x00, 0x00}},
      {242, "eVER", 4, {0x02, 0x00, 0x08, 0x00}},
      {262, "eINF", 2, {0x00, 0x00, 0x00, 0x00}},  // two fill bytes outside the length
      {282, "eGLO", 4, {0x40, 0x80, 0x00, 0x00}},
      {302, "eMNA", 16, Join({{15}, Text("VRLX Luma Curve")})},
      {334, "vxFL", 4, {0x08, 0x00, 0x00, 0x00}},
  };
}

void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  // Low byte first: 0x8040 is stored as 40 80 00 00.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

std::vector<uint8_t> ExpectedPropertyList() {
  std::vector<uint8_t> bytes = {0x01, 0x00};
  Put32(bytes, 0);
  Put32(bytes, 11);
  for (const ExpectedProperty& property : ExpectedProperties()) {
    // EXPECT is needed here because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(bytes.size(), property.offset) << property.key;
    const auto vendor = Reversed("ZQ4K");
    bytes.insert(bytes.end(), vendor.begin(), vendor.end());
    const auto key = Reversed(property.key);
    bytes.insert(bytes.end(), key.begin(), key.end());
    Put32(bytes, 0);
    // The length comes from the table, not from value.size(), because "eINF" states 2 but stores 4
    // bytes.
    Put32(bytes, property.length);
    bytes.insert(bytes.end(), property.value.begin(), property.value.end());
  }
  return bytes;
}

uint32_t Read32(size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | kPropertyList[offset + static_cast<size_t>(i)];
  return value;
}

TEST(PropertyList, EqualsTheListRebuiltFromItsTables) {
  const std::vector<uint8_t> expected = ExpectedPropertyList();
  ASSERT_EQ(expected.size(), 354u);
  ASSERT_EQ(kPropertyList.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(kPropertyList[i], expected[i]) << "first difference at offset " << i;
  }
}

TEST(PropertyList, CodesReadBackwardsInTheStoredBytes) {
  for (const ExpectedProperty& property : ExpectedProperties()) {
    SCOPED_TRACE(property.key);
    const char* stored = reinterpret_cast<const char*>(kPropertyList.data() + property.offset);
    EXPECT_EQ(std::string(stored, 4), "K4QZ");
    const std::string key = property.key;
    EXPECT_EQ(std::string(stored + 4, 4), std::string(key.rbegin(), key.rend()));
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kPropertyList.data()) + 26, 4), "TKFe");
}

TEST(PropertyList, VersionAndGlobalFlagsMatchWhatGlobalSetupDeclares) {
  FakeHost host(EffectMain);
  ASSERT_EQ(host.Run(VX_CMD_GLOBAL_SETUP), VX_ERR_NONE);
  // Adding 16 skips vendor, key, the zero word and the length to reach the value.
  EXPECT_EQ(Read32(242 + 16), static_cast<uint32_t>(host.out.version));
  EXPECT_EQ(Read32(282 + 16), host.out.flags);
}

}  // namespace
