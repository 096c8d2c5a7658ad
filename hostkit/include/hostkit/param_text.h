// How a popup or checkbox value given as text is read, so that the command line, presets and the
// frei0r bridge accept exactly the same texts.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hostkit {

// The text with surrounding white space (spaces, tabs, line ends) removed, as every parameter
// text is compared.
std::string_view TrimParamText(std::string_view text);

// A popup's 1-based number from a text: either a plain decimal number from 1 to choiceCount
// (digits only, so no sign, point or exponent), or one of the first choiceCount choices, both
// compared without surrounding white space and ignoring ASCII case; a blank choice is reached by
// its number only. Nullopt for anything else.
std::optional<int32_t> ParsePopupText(std::string_view text, std::span<const std::string> choices,
                                      int32_t choiceCount);

// A checkbox's value from on, off, true, false, 1 or 0 (surrounding white space and ASCII case
// ignored); nullopt for anything else.
std::optional<bool> ParseCheckboxText(std::string_view text);

}  // namespace hostkit
