// Fuzz target: hostkit's parameter setting from a key and a text, as "--set KEY=VALUE" and
// presets use it, on the built LumaCurve.so's parameters. Keys are arbitrary bytes or spellings
// of real ones (paths, suffixes, identifiers, odd case and spaces); texts are arbitrary bytes,
// number spellings and choice names. A refusal must be std::invalid_argument and leave the
// values as they were; a success must store an in-range value in that parameter alone.
#include <hostkit/hostkit.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "byte_reader.h"
#include "shared_host.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "param_text fuzz: %s\n", what.c_str());
  std::abort();
}

// Zero bytes are kept, so a key or text may contain them. The length is only an upper limit: the
// text stops where the input ends and is not padded with zeros.
std::string RawText(ByteReader& in) {
  std::string text;
  const uint32_t length = in.U8();
  for (uint32_t i = 0; i < length && in.restSize() > 0; ++i) text += static_cast<char>(in.U8());
  return text;
}

// The case of the letters whose place is a set bit of one input byte, cycled.
std::string Flip(std::string text, ByteReader& in) {
  // Bit i % 8 decides for character i: mask 0x05 turns "mode" into "MoDe". Other characters use up
  // their bit unchanged, and XOR with 0x20 swaps the case of an ASCII letter.
  const uint8_t mask = in.U8();
  for (size_t i = 0; i < text.size(); ++i) {
    char& c = text[i];
    if (((mask >> (i % 8)) & 1) != 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      c = static_cast<char>(c ^ 0x20);
    }
  }
  return text;
}

// A key naming a real parameter, or almost: its path or a suffix of it at "/" boundaries, its
// identifier, in any case, with spaces and empty segments.
std::string KeyFor(const hostkit::ParamInfo& param, ByteReader& in) {
  std::string key;
  switch (in.Pick(6)) {
    case 0:
      key = std::to_string(param.id);
      break;
    case 1:
      // Puts up to three zeros before the identifier, so that 7 may be spelled "0007".
      key = std::string(in.Pick(4), '0') + std::to_string(param.id);
      break;
    case 2: {
      const size_t slash = param.path.rfind('/');
      // Only the last segment, which several parameters may share; CheckedSet accepts either a
      // refusal or a set.
      key = slash == std::string::npos ? param.path : param.path.substr(slash + 1);
      break;
    }
    case 3: {
      const std::string_view edits[] = {" ", "/", "//", "\t", "\n", "\r", " / "};
      key = param.path;
      // The + 1 makes the end of the key a possible place too, and keeps the count above zero for
      // an empty path.
      const size_t at = in.Pick(static_cast<uint32_t>(key.size() + 1));
      key.insert(at, edits[in.Pick(std::size(edits))]);
      break;
    }
    default:
      key = param.path;
      break;
  }
  return Flip(key, in);
}

std::string NumberText(ByteReader& in) {
  // Either any double at all or a whole number from -64 to 191.
  const double number = in.Pick(2) == 0 ? in.F64() : static_cast<double>(in.U8()) - 64.0;
  const char* formats[] = {"%.17g", "%a", "%g", "%.0f", " +%.3e\t", "%f"};
  // Room for the longest result: %f of the most negative double takes a sign, 309 digits, a point
  // and 6 decimals, 317 characters in all.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, formats[in.Pick(std::size(formats))], number);
  return buffer;
}

std::string TextFor(const hostkit::ParamInfo* param, ByteReader& in) {
  constexpr const char* kTexts[] = {
      "on",     "OFF", " true ", "False", "1",   "0",    "-0",    "+1",     "++1",
      "1.",     ".5",  "nan",    "-nan",  "inf", "-INF", "1e309", "-1e309", "0x10",
      "1e-400", "",    " ",      "+",     "-",   "2 ",   "\t3\n", "1,5",    "\xef\xbc\x91"};
  switch (in.Pick(5)) {
    case 0:
      return kTexts[in.Pick(std::size(kTexts))];
    case 1:
      return NumberText(in);
    case 2:
      // Parameters without choices fall through to a number. The other cases ignore the parameter,
      // so sliders also get words and popups also get stray bytes.
      if (param != nullptr && param->choices && !param->choices->empty()) {
        const auto& choices = *param->choices;
        return Flip(choices[in.Pick(static_cast<uint32_t>(choices.size()))], in);
      }
      return NumberText(in);
    default:
      return RawText(in);
  }
}

double NumberFor(ByteReader& in) {
  constexpr double kSpecials[] = {std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  -0.0,
                                  0.5,
                                  1.0,
                                  2.0,
                                  3.0,
                                  100.0,
                                  255.0,
                                  1e10};
  switch (in.Pick(3)) {
    case 0:
      return in.F64();
    case 1:
      return kSpecials[in.Pick(std::size(kSpecials))];
    default:
      return static_cast<double>(static_cast<int32_t>(in.U8()) - 128);
  }
}

// Compares bytes and not numbers, so that a NaN equals itself and a change from 0.0 to -0.0 counts
// as a change.
bool SameBits(const hostkit::ParamValues& a, const hostkit::ParamValues& b) {
  return a.values.size() == b.values.size() &&
         std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(double)) == 0;
}

// States what a successful set may leave behind. A slider without a bound is open on that side, a
// popup holds a whole number from 1 to numChoices, and NaN fails in every case. Types that fall to
// the default hold no settable value, so a success on one is a failure.
bool InRange(const hostkit::ParamInfo& param, double value) {
  switch (param.type) {
    case hostkit::ParamType::Slider:
      return !std::isnan(value) && value >= param.validMin.value_or(-INFINITY) &&
             value <= param.validMax.value_or(INFINITY);
    case hostkit::ParamType::Checkbox:
      return value == 0.0 || value == 1.0;
    case hostkit::ParamType::Popup:
      return value == std::floor(value) && value >= 1.0 && value <= param.numChoices;
    default:
      return false;
  }
}

// One set through the model; number is set when the number form is used.
void CheckedSet(const hostkit::ParamModel& model, hostkit::ParamValues& values,
                const std::string& key, const std::string& text, const double* number) {
  const hostkit::ParamValues before = values;
  try {
    if (number != nullptr) {
      hostkit::SetParamNumber(model, values, key, *number);
    } else {
      hostkit::SetParamValue(model, values, key, text);
    }
  } catch (const std::invalid_argument& refused) {
    // This handler has to stand before the one for std::exception, its base class, which would
    // otherwise take refusals as escaped errors.
    if (std::strlen(refused.what()) == 0) Fail("a refusal without a message");
    if (!SameBits(values, before)) Fail("a refused set changed the values: " + key);
    return;
  } catch (const std::exception& error) {
    Fail(std::string("escaped: ") + error.what() + " for key \"" + key + "\"");
  }
  const hostkit::ParamInfo* param = nullptr;
  try {
    // Looks the key up again to learn which parameter the set should have written. Fail does not
    // return, so param is not null after this block.
    param = &model.Find(key, true);
  } catch (const std::exception&) {
    Fail("a set succeeded on a key that names no value parameter: \"" + key + "\"");
  }
  const auto index = static_cast<size_t>(param->index);
  // Checked before any indexing, since the lines below read both vectors at the same positions.
  if (values.values.size() != before.values.size() || index >= values.values.size()) {
    Fail("a set resized the values");
  }
  if (!InRange(*param, values.values[index])) Fail("a set stored a value out of range: " + key);
  // A number is stored as given or refused, never clamped: 255 for a slider that ends at 100 may
  // not turn into 100. NaN has already failed the range check.
  if (number != nullptr && values.values[index] != *number) Fail("a number was not kept as given");
  for (size_t i = 0; i < values.values.size(); ++i) {
    if (i != index && std::memcmp(&values.values[i], &before.values[i], sizeof(double)) != 0) {
      Fail("a set changed another parameter: " + key);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const hostkit::ParamModel& model = SharedHost().params();
  if (model.params.empty()) Fail("the plug-in defines no parameters");
  ByteReader in(data, size);
  // Each input starts from the defaults, and its steps then build on one another, so a set is also
  // tried on values that earlier ones changed.
  hostkit::ParamValues values = hostkit::DefaultParamValues(model);
  const uint32_t steps = 1 + in.Pick(8);
  for (uint32_t step = 0; step < steps; ++step) {
    // Of four forms, 0 is a raw setting, 1 sets a number directly, and 2 and 3 both set a text,
    // which makes texts twice as likely.
    const uint32_t form = in.Pick(4);
    if (form == 0) {
      // Raw "--set" argument: the key up to the first "=", the text after it.
      const std::string setting = RawText(in);
      // "a/b=1=2" splits into "a/b" and "1=2". Without an equals sign find gives npos, so the
      // whole setting becomes the key and the text is empty.
      const size_t equals = setting.find('=');
      const std::string key = setting.substr(0, equals);
      const std::string text = equals == std::string::npos ? "" : setting.substr(equals + 1);
      CheckedSet(model, values, key, text, nullptr);
      continue;
    }
    const hostkit::ParamInfo& param =
        model.params[in.Pick(static_cast<uint32_t>(model.params.size()))];
    const std::string key = KeyFor(param, in);
    if (form == 1) {
      const double number = NumberFor(in);
      // The empty text is not used here, because a non-null number selects SetParamNumber.
      CheckedSet(model, values, key, "", &number);
    } else {
      CheckedSet(model, values, key, TextFor(&param, in), nullptr);
    }
  }
  return 0;
}
