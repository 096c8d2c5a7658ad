// Cutting a text to the name field: at most 31 bytes, never inside a UTF-8 character.
#include "params/fit_param_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

TEST(FitParamName, KeepsWholeCharactersWithinThirtyOneBytes) {
  struct Case {
    const char* name;
    std::string text;
    // Counted in bytes, not characters: twenty two-byte characters keep 30, which is fifteen whole
    // ones, as a sixteenth would end at 32.
    size_t keep;
  };
  // The ASCII prefixes shift where characters fall against the limit: after "ab", nine three-byte
  // characters end at 29 and a tenth would need 32, while after "a" ten end exactly at 31. Stray
  // continuation bytes have no lead byte to back up to, yet 31 of them must stay.
  const Case cases[] = {
      {"empty", "", 0},
      {"one space", " ", 1},
      {"31 ASCII", Repeat("a", 31), 31},
      {"32 ASCII", Repeat("a", 32), 31},
      {"two-byte characters, cut would split the 16th", Repeat("\xC3\xA9", 20), 30},
      {"two-byte characters ending exactly at 31", "a" + Repeat("\xC3\xA9", 20), 31},
      {"three-byte character across the limit", "ab" + Repeat("\xE2\x82\xAC", 12), 29},
      {"three-byte character starting at the limit", "a" + Repeat("\xE2\x82\xAC", 12), 31},
      {"four-byte character across the limit", "abc" + Repeat("\xF0\x9F\x8E\xA8", 8), 31},
      {"four-byte character one byte in", "abcd" + Repeat("\xF0\x9F\x8E\xA8", 8), 28},
      {"multibyte text that fits", Repeat("\xC3\xA9", 15), 30},
      {"a run of stray continuation bytes", Repeat("\x80", 40), 31},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop go on after a failure, so the trace tells which row failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitParamNameLength(c.text), c.keep);
  }
}

}  // namespace
