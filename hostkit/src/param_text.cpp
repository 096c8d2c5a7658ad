// Reading popup and checkbox texts: a choice's number or name, a checkbox's on/off words.
#include <hostkit/param_text.h>

#include <algorithm>
#include <charconv>

#include "text_util.h"

namespace hostkit {
namespace {

bool IsPlainDecimal(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string_view TrimParamText(std::string_view text) { return TrimSpaces(text); }

std::optional<int32_t> ParsePopupText(std::string_view text, std::span<const std::string> choices,
                                      int32_t choiceCount) {
  const std::string_view trimmed = TrimSpaces(text);
  // A blank choice has no name to be picked by, so a blank text names nothing.
  if (trimmed.empty()) return std::nullopt;
  if (IsPlainDecimal(trimmed)) {
    int32_t number = 0;
    const bool fits =
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number).ec == std::errc();
    if (fits && number >= 1 && number <= choiceCount) return number;
  }
  const size_t named = std::min(choices.size(), static_cast<size_t>(std::max(choiceCount, 0)));
  for (size_t i = 0; i < named; ++i) {
    if (EqualsIgnoreCase(TrimSpaces(choices[i]), trimmed)) return static_cast<int32_t>(i + 1);
  }
  return std::nullopt;
}

std::optional<bool> ParseCheckboxText(std::string_view text) {
  const std::string lower = ToLowerAscii(TrimSpaces(text));
  if (lower == "on" || lower == "true" || lower == "1") return true;
  if (lower == "off" || lower == "false" || lower == "0") return false;
  return std::nullopt;
}

}  // namespace hostkit
