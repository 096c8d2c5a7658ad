// Text taken from a file into a message, made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace lumacurve {

// The text with every byte that is not printable ASCII (control characters, and the bytes of a
// binary file a parser quotes) written as \xNN.
std::string PrintableText(std::string_view text);

}  // namespace lumacurve
