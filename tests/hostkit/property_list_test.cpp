// The property list read back from the built library, its checks, and the library's exports.
#include <gtest/gtest.h>
#include <hostkit/library_file.h>
#include <hostkit/property_list.h>

#include <cstring>
#include <functional>
#include <vector>

#include "property_list_bytes.h"
#include "test_paths.h"

namespace {

using hostkit::ParsePropertyList;
using hostkit::PropertyList;
using hostkit::ReadPropertyList;
using hostkit_test::BuildPropertyList;
using hostkit_test::LumaCurvePath;

// Compares the property list stored in the built library with bytes rebuilt from the layout
// tables, then checks the parsed fields and the exported symbols. TableBytes supplies the expected
// bytes, and it also gives the damage test an intact list to spoil. That test changes one thing
// per case and expects the parser to throw with the reason.
std::vector<uint8_t> TableBytes() {
  const auto built = BuildPropertyList();
  return std::vector<uint8_t>(built.bytes.begin(), built.bytes.end());
}

TEST(PropertyList, BuiltLibraryCarriesTheTableBytesExactly) {
  const std::vector<uint8_t> stored = hostkit::ReadLibraryResource(LumaCurvePath(), "PIPL", 16000);
  const std::vector<uint8_t> expected = TableBytes();
  // Must stop the test on a mismatch, because the loop below indexes both vectors up to the
  // expected size.
  ASSERT_EQ(stored.size(), 354u);
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(stored[i], expected[i]) << "first difference at offset " << i;
  }
  // Keys lie reversed: the kind key reads "dnik" in the file.
  EXPECT_EQ(std::memcmp(stored.data() + 10, "K4QZdnik", 8), 0);
}

TEST(PropertyList, ParsedValuesOfTheBuiltLibrary) {
  const PropertyList list = ReadPropertyList(LumaCurvePath());
  EXPECT_EQ(list.kind, "eFKT");
  // The stored text is split at its equals sign into key and value.
  EXPECT_EQ(list.name.key, "$$$/Velunarix/VXFilters/LumaCurve/Name");
  EXPECT_EQ(list.name.value, "Luma Curve");
  EXPECT_EQ(list.category.key, "$$$/Velunarix/FiltersAndEffects/Category/Obsolete");
  EXPECT_EQ(list.category.value, "Obsolete");
  EXPECT_EQ(list.entryPoint, "EffectMain");
  EXPECT_EQ(list.PiplVersionText(), "2.0");
  EXPECT_EQ(list.SuiteVersionText(), "13.0");
  EXPECT_EQ(list.effectVersion, 0x80002u);
  EXPECT_EQ(list.globalFlags, 0x8040u);
  EXPECT_EQ(list.matchName, "VRLX Luma Curve");
  EXPECT_EQ(list.info, 0u);
  EXPECT_EQ(list.vxFlags, 8u);
  // Each property takes 16 bytes of vendor, key, identifier and length, then its filled value. So
  // "kind" at 10 with 4 bytes puts "name" at 30, and its 52 bytes put "catg" at 98. The two bytes
  // of "eINF" at 262 are filled to four, so the next starts at 282.
  const std::vector<size_t> offsets = {10, 30, 98, 174, 202, 222, 242, 262, 282, 302, 334};
  ASSERT_EQ(list.properties.size(), offsets.size());
  for (size_t i = 0; i < offsets.size(); ++i) {
    EXPECT_EQ(list.properties[i].offset, offsets[i]) << list.properties[i].key;
    EXPECT_EQ(list.properties[i].vendor, "ZQ4K") << list.properties[i].key;
  }
}

TEST(PropertyList, LibraryExportsOnlyTheEntryPoint) {
  EXPECT_EQ(hostkit::ListExportedFunctions(LumaCurvePath()),
            std::vector<std::string>{"EffectMain"});
  // No data either: a variable left visible would be part of the library's interface too.
  EXPECT_EQ(hostkit::ListExportedSymbols(LumaCurvePath()), std::vector<std::string>{"EffectMain"});
}

// One way to spoil an intact list: damage edits the bytes in place, and expectedText is a fragment
// of the resulting message.
struct DamageCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  const char* expectedText;
};

TEST(PropertyList, DamagedListsAreRefusedWithTheReason) {
  // The offsets follow from the property starts. "ePVR" starts at 202, so its length is at 202 +
  // 12 = 214; the "name" text's length byte is at 30 + 16 = 46. Byte 26 holds the kind's last
  // character because codes lie reversed, hence "eFKX". Cutting at 300 splits the value of "eGLO",
  // which covers 298 to 301.
  const std::vector<DamageCase> cases = {
      {"header version", [](auto& b) { b[0] = 2; }, "version 2, expected 1"},
      {"property count", [](auto& b) { b[6] = 10; }, "10 properties, expected 11"},
      {"kind", [](auto& b) { b[26] = 'X'; }, "kind is \"eFKX\", expected \"eFKT\""},
      {"key order", [](auto& b) { std::memcpy(&b[34], "gtac", 4); },
       "\"catg\" at offset 30 where \"name\" belongs"},
      {"fixed length", [](auto& b) { b[214] = 8; }, "\"ePVR\" has length 8, expected 4"},
      {"text length byte", [](auto& b) { b[46] = 60; }, "\"name\" says 60 characters"},
      {"fill after eINF", [](auto& b) { b[280] = 1; }, "\"eINF\" has non-zero fill"},
      {"bytes after the text", [](auto& b) { b[97] = 'x'; }, "non-zero bytes after its text"},
      {"entry point without its zero", [](auto& b) { std::memset(&b[190], 'x', 12); },
       "\"8664\" has no terminating zero"},
      {"truncated", [](auto& b) { b.resize(300); }, "runs past the end of the 300 bytes"},
      {"trailing bytes", [](auto& b) { b.push_back(0); }, "1 bytes follow the last property"},
      {"empty", [](auto& b) { b.clear(); }, "the header"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy per case keeps one case's damage out of the next.
    std::vector<uint8_t> bytes = TableBytes();
    c.damage(bytes);
    try {
      ParsePropertyList(bytes, "lib.so");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
      const std::string text = error.what();
      // Searching backwards from position 0 can match only at the start, so this checks the
      // prefix.
      EXPECT_EQ(text.rfind("lib.so: property list: ", 0), 0u) << text;
      EXPECT_NE(text.find(c.expectedText), std::string::npos) << text;
    }
  }
}

}  // namespace
