// Option texts into numbers; every refusal names the option and the text it was given.
#include "option_values.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace lumacurve {
namespace {

// Being [[noreturn]] lets ParseDepth end in a call to it without a return statement. A refusal
// reads: --depth: "12" is not one of 8, 16, float.
[[noreturn]] void Refuse(std::string_view option, std::string_view text,
                         std::string_view expected) {
  throw std::invalid_argument(std::string(option) + ": \"" + std::string(text) + "\" is not " +
                              std::string(expected));
}

// A whole decimal number from 1 to max, nothing else in the text.
bool ParsePositive(std::string_view text, uint64_t max, uint64_t& value) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  // from_chars skips no spaces and stops at the first character that is no digit, so comparing end
  // with the text's end is what rejects "12x". A number too large for 64 bits comes back as an
  // error. value may have been written even when the result is false, as with "0".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value >= 1 && value <= max;
}

// The bounds match the signed numerator and unsigned denominator of VXRational, so the narrowing
// casts below cannot lose anything.
constexpr uint64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr uint64_t kUint32Max = std::numeric_limits<uint32_t>::max();

// Without a slash, substr(0, npos) is the whole text and den stays 1, so "25" gives 25/1. "1/2/3"
// fails because "2/3" is not a number. Fractions are not reduced, and result is written only on
// success.
bool ParseFraction(std::string_view text, VXRational& result) {
  const size_t slash = text.find('/');
  uint64_t num = 0;
  uint64_t den = 1;
  if (!ParsePositive(text.substr(0, slash), kInt32Max, num)) return false;
  if (slash != std::string_view::npos && !ParsePositive(text.substr(slash + 1), kUint32Max, den)) {
    return false;
  }
  result = VXRational{static_cast<int32_t>(num), static_cast<uint32_t>(den)};
  return true;
}

}  // namespace

// Splits at the first x of either case; "10x20x30" is refused because the rest, "20x30", is not a
// whole number.
FrameSize ParseFrameSize(std::string_view option, std::string_view text) {
  const size_t x = text.find_first_of("xX");
  uint64_t width = 0;
  uint64_t height = 0;
  if (x == std::string_view::npos || !ParsePositive(text.substr(0, x), kInt32Max, width) ||
      !ParsePositive(text.substr(x + 1), kInt32Max, height)) {
    Refuse(option, text, "a size WxH with a positive width and height");
  }
  return FrameSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

VXRational ParseRational(std::string_view option, std::string_view text) {
  VXRational result{1, 1};
  if (!ParseFraction(text, result)) Refuse(option, text, "a positive fraction N/D");
  return result;
}

// The comma is required, so one factor does not stand for both, but each side may be a whole
// number: "1,1/2" keeps the width and halves the height.
DownsampleFactors ParseDownsample(std::string_view option, std::string_view text) {
  const size_t comma = text.find(',');
  DownsampleFactors factors;
  if (comma == std::string_view::npos || !ParseFraction(text.substr(0, comma), factors.x) ||
      !ParseFraction(text.substr(comma + 1), factors.y)) {
    Refuse(option, text, "two positive fractions X/Y,X/Y");
  }
  return factors;
}

// Matches exact texts only. SampleDepth::Half has no text here, so it cannot be asked for through
// this function.
SampleDepth ParseDepth(std::string_view option, std::string_view text) {
  if (text == "8") return SampleDepth::Uint8;
  if (text == "16") return SampleDepth::Uint16;
  if (text == "float") return SampleDepth::Float;
  Refuse(option, text, "one of 8, 16, float");
}

}  // namespace lumacurve
