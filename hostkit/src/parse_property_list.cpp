// Parsing and checking a plug-in property list: a 10-byte header and eleven properties, each a
// reversed vendor code and key, an identifier, a length, the value and zero fill to 4 bytes.
#include <hostkit/property_list.h>

#include <array>
#include <stdexcept>

namespace hostkit {
namespace {

constexpr size_t kHeaderSize = 10;
constexpr size_t kPropertyHeaderSize = 16;
constexpr uint16_t kListVersion = 1;

// How a property's value is laid out.
enum class ValueForm {
  Fixed,          // exactly the given number of bytes
  PaddedPascal,   // length byte, characters, zeros; length a multiple of 4
  PaddedCString,  // characters, NUL, zeros; length a multiple of 4
  Pascal,         // length byte, characters (zeros may follow)
};

struct ExpectedProperty {
  std::string_view key;
  ValueForm form;
  uint32_t length;  // for Fixed
};

constexpr std::array<ExpectedProperty, 11> kExpected = {{
    {"kind", ValueForm::Fixed, 4},
    {"name", ValueForm::PaddedPascal, 0},
    {"catg", ValueForm::PaddedPascal, 0},
    {"8664", ValueForm::PaddedCString, 0},
    {"ePVR", ValueForm::Fixed, 4},
    {"eSVR", ValueForm::Fixed, 4},
    {"eVER", ValueForm::Fixed, 4},
    {"eINF", ValueForm::Fixed, 2},
    {"eGLO", ValueForm::Fixed, 4},
    {"eMNA", ValueForm::Pascal, 0},
    {"vxFL", ValueForm::Fixed, 4},
}};

class Reader {
 public:
  Reader(std::span<const uint8_t> bytes, std::string_view origin)
      : bytes_(bytes), origin_(origin) {}

  [[noreturn]] void Fail(const std::string& problem) const {
    throw std::runtime_error(std::string(origin_) + ": property list: " + problem);
  }

  void Need(size_t offset, size_t count, const std::string& what) const {
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
      Fail(what + " at offset " + std::to_string(offset) + " runs past the end of the " +
           std::to_string(bytes_.size()) + " bytes");
    }
  }
  uint16_t U16(size_t offset) const {
    return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  uint32_t U32(size_t offset) const {
    return static_cast<uint32_t>(bytes_[offset]) |
           (static_cast<uint32_t>(bytes_[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes_[offset + 2]) << 16) |
           (static_cast<uint32_t>(bytes_[offset + 3]) << 24);
  }
  // A four-character code stored with its last character first.
  std::string ReversedCode(size_t offset) const {
    std::string code(4, ' ');
    for (size_t i = 0; i < 4; ++i) code[i] = static_cast<char>(bytes_[offset + 3 - i]);
    return code;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::string_view origin_;
};

bool IsPrintableCode(std::string_view code) {
  for (char c : code) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

bool AllZero(const std::vector<uint8_t>& value, size_t from) {
  for (size_t i = from; i < value.size(); ++i) {
    if (value[i] != 0) return false;
  }
  return true;
}

// The text of a value in one of the text forms, after checking its layout.
std::string ReadText(const Reader& reader, const Property& property, ValueForm form) {
  const std::vector<uint8_t>& value = property.value;
  const std::string where = Quoted(property.key);
  if (form != ValueForm::Pascal && value.size() % 4 != 0) {
    reader.Fail(where + " has length " + std::to_string(value.size()) + ", not a multiple of 4");
  }
  if (value.empty()) reader.Fail(where + " is empty");
  size_t begin = 0;
  size_t end = 0;
  if (form == ValueForm::PaddedCString) {
    while (end < value.size() && value[end] != 0) ++end;
    if (end == value.size()) reader.Fail(where + " has no terminating zero byte");
  } else {
    begin = 1;
    end = begin + value[0];
    if (end > value.size()) {
      reader.Fail(where + " says " + std::to_string(value[0]) + " characters but holds " +
                  std::to_string(value.size() - 1));
    }
  }
  if (!AllZero(value, end)) reader.Fail(where + " has non-zero bytes after its text");
  return std::string(value.begin() + static_cast<std::ptrdiff_t>(begin),
                     value.begin() + static_cast<std::ptrdiff_t>(end));
}

LocalizedText SplitLocalized(std::string text) {
  LocalizedText result;
  const size_t equals = text.find('=');
  if (equals == std::string::npos) {
    result.value = text;
  } else {
    result.key = text.substr(0, equals);
    result.value = text.substr(equals + 1);
  }
  result.text = std::move(text);
  return result;
}

uint16_t LowHalf(const std::vector<uint8_t>& v) {
  return static_cast<uint16_t>(v[0] | (v[1] << 8));
}
uint16_t HighHalf(const std::vector<uint8_t>& v) {
  return static_cast<uint16_t>(v[2] | (v[3] << 8));
}
uint32_t Word(const std::vector<uint8_t>& v) {
  return static_cast<uint32_t>(v[0]) | (static_cast<uint32_t>(v[1]) << 8) |
         (static_cast<uint32_t>(v[2]) << 16) | (static_cast<uint32_t>(v[3]) << 24);
}

}  // namespace

std::string PropertyList::PiplVersionText() const {
  return std::to_string(piplVersionMajor) + "." + std::to_string(piplVersionMinor);
}

std::string PropertyList::SuiteVersionText() const {
  return std::to_string(suiteVersionMajor) + "." + std::to_string(suiteVersionMinor);
}

PropertyList ParsePropertyList(std::span<const uint8_t> bytes, std::string_view origin) {
  const Reader reader(bytes, origin);
  PropertyList list;
  list.bytes.assign(bytes.begin(), bytes.end());

  reader.Need(0, kHeaderSize, "the header");
  list.listVersion = reader.U16(0);
  if (list.listVersion != kListVersion) {
    reader.Fail("version " + std::to_string(list.listVersion) + ", expected 1");
  }
  if (reader.U32(2) != 0) reader.Fail("the header's reserved word is not 0");
  const uint32_t count = reader.U32(6);
  if (count != kExpected.size()) {
    reader.Fail(std::to_string(count) + " properties, expected " +
                std::to_string(kExpected.size()));
  }

  size_t offset = kHeaderSize;
  for (const ExpectedProperty& expected : kExpected) {
    reader.Need(offset, kPropertyHeaderSize, "property " + Quoted(expected.key));
    Property property;
    property.offset = offset;
    property.vendor = reader.ReversedCode(offset);
    property.key = reader.ReversedCode(offset + 4);
    property.id = reader.U32(offset + 8);
    const uint32_t length = reader.U32(offset + 12);
    if (!IsPrintableCode(property.vendor)) {
      reader.Fail("the vendor code at offset " + std::to_string(offset) + " is not printable");
    }
    if (property.key != expected.key) {
      reader.Fail("property " + Quoted(property.key) + " at offset " + std::to_string(offset) +
                  " where " + Quoted(expected.key) + " belongs");
    }
    if (expected.form == ValueForm::Fixed && length != expected.length) {
      reader.Fail(Quoted(property.key) + " has length " + std::to_string(length) + ", expected " +
                  std::to_string(expected.length));
    }
    const size_t valueOffset = offset + kPropertyHeaderSize;
    const size_t padded = (static_cast<size_t>(length) + 3) & ~static_cast<size_t>(3);
    reader.Need(valueOffset, padded, "the value of " + Quoted(property.key));
    property.value.assign(bytes.begin() + static_cast<std::ptrdiff_t>(valueOffset),
                          bytes.begin() + static_cast<std::ptrdiff_t>(valueOffset + length));
    for (size_t i = valueOffset + length; i < valueOffset + padded; ++i) {
      if (bytes[i] != 0) reader.Fail(Quoted(property.key) + " has non-zero fill bytes");
    }
    offset = valueOffset + padded;
    list.properties.push_back(std::move(property));
  }
  if (offset != bytes.size()) {
    reader.Fail(std::to_string(bytes.size() - offset) +
                " bytes follow the last property (the list ends at offset " +
                std::to_string(offset) + ")");
  }

  const auto& props = list.properties;
  list.kind = reader.ReversedCode(props[0].offset + kPropertyHeaderSize);
  if (list.kind != kEffectKind) {
    reader.Fail("kind is " + Quoted(list.kind) + ", expected " + Quoted(kEffectKind) +
                " (not an effect plug-in)");
  }
  list.name = SplitLocalized(ReadText(reader, props[1], ValueForm::PaddedPascal));
  list.category = SplitLocalized(ReadText(reader, props[2], ValueForm::PaddedPascal));
  list.entryPoint = ReadText(reader, props[3], ValueForm::PaddedCString);
  if (list.entryPoint.empty()) reader.Fail("the entry point name (\"8664\") is empty");
  list.piplVersionMajor = LowHalf(props[4].value);
  list.piplVersionMinor = HighHalf(props[4].value);
  list.suiteVersionMajor = LowHalf(props[5].value);
  list.suiteVersionMinor = HighHalf(props[5].value);
  list.effectVersion = Word(props[6].value);
  list.info = LowHalf(props[7].value);
  list.globalFlags = Word(props[8].value);
  list.matchName = ReadText(reader, props[9], ValueForm::Pascal);
  list.vxFlags = Word(props[10].value);
  return list;
}

}  // namespace hostkit
