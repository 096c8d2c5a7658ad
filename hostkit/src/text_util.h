// Small text helpers shared by the parameter model and the value parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostkit {

std::string_view TrimSpaces(std::string_view text);
std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Splits on every separator; n separators give n + 1 parts.
std::vector<std::string> SplitText(std::string_view text, char separator);
// A number for messages: up to 9 significant digits, no trailing zeros ("0.5", "100").
std::string FormatNumber(double value);

}  // namespace hostkit
