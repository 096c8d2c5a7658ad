// The property list by which a host discovers the effect, built at compile time into its own
// allocated, read-only section that neither the linker nor strip may drop.
#include "entry/property_list.h"

#include <string_view>

#include "entry/effect_identity.h"

namespace {

// Appends little-endian integers and four-character codes. A code is stored last character first,
// so that read as a 32-bit integer it has its first character in the most significant byte.
struct PropertyListWriter {
  std::array<uint8_t, kPropertyListSize> bytes{};
  size_t size = 0;
  size_t valueStart = 0;
  uint32_t valueLength = 0;

  constexpr void Put8(uint8_t value) {
    if (size == bytes.size()) throw "the property list outgrows its size";
    bytes[size++] = value;
  }
  constexpr void Put16(uint16_t value) {
    Put8(static_cast<uint8_t>(value & 0xFF));
    Put8(static_cast<uint8_t>(value >> 8));
  }
  constexpr void Put32(uint32_t value) {
    Put16(static_cast<uint16_t>(value & 0xFFFF));
    Put16(static_cast<uint16_t>(value >> 16));
  }
  constexpr void PutCode(std::string_view code) {
    if (code.size() != 4) throw "a four-character code has four characters";
    for (size_t i = 4; i-- > 0;) Put8(static_cast<uint8_t>(code[i]));
  }
  constexpr void PutText(std::string_view text) {
    for (char c : text) Put8(static_cast<uint8_t>(c));
  }

  // Every property is vendor code, key, identifier 0 and the length of its value.
  constexpr void BeginProperty(std::string_view key, uint32_t length) {
    PutCode("ZQ4K");
    PutCode(key);
    Put32(0);
    Put32(length);
    valueStart = size;
    valueLength = length;
  }
  // Zeros up to the declared length, then fill outside the length up to a multiple of 4.
  constexpr void EndProperty() {
    if (size - valueStart > valueLength) throw "a property value outgrows its length";
    while (size - valueStart < valueLength) Put8(0);
    while ((size - valueStart) % 4 != 0) Put8(0);
  }
};

// Text values count their trailing zeros: the length is the text's bytes rounded up to 4.
constexpr uint32_t PaddedLength(size_t bytes) { return static_cast<uint32_t>((bytes + 3) / 4 * 4); }

// A text preceded by its length byte.
constexpr void PutCountedTextProperty(PropertyListWriter& writer, std::string_view key,
                                      std::string_view text) {
  writer.BeginProperty(key, PaddedLength(1 + text.size()));
  writer.Put8(static_cast<uint8_t>(text.size()));
  writer.PutText(text);
  writer.EndProperty();
}

constexpr void PutInt32Property(PropertyListWriter& writer, std::string_view key, uint32_t value) {
  writer.BeginProperty(key, 4);
  writer.Put32(value);
  writer.EndProperty();
}

// Two 16-bit numbers, major then minor.
constexpr void PutVersionProperty(PropertyListWriter& writer, std::string_view key, uint16_t major,
                                  uint16_t minor) {
  writer.BeginProperty(key, 4);
  writer.Put16(major);
  writer.Put16(minor);
  writer.EndProperty();
}

consteval PropertyListWriter BuildPropertyList() {
  PropertyListWriter writer;
  writer.Put16(1);
  writer.Put32(0);
  writer.Put32(11);  // properties that follow

  writer.BeginProperty("kind", 4);
  writer.PutCode("eFKT");
  writer.EndProperty();

  PutCountedTextProperty(writer, "name", "$$$/Velunarix/VXFilters/LumaCurve/Name=Luma Curve");
  PutCountedTextProperty(writer, "catg",
                         "$$$/Velunarix/FiltersAndEffects/Category/Obsolete=Obsolete");

  // The exported entry point's name, NUL-terminated.
  constexpr std::string_view kEntryPoint = "EffectMain";
  writer.BeginProperty("8664", PaddedLength(kEntryPoint.size() + 1));
  writer.PutText(kEntryPoint);
  writer.EndProperty();

  PutVersionProperty(writer, "ePVR", 2, 0);
  PutVersionProperty(writer, "eSVR", 13, 0);
  PutInt32Property(writer, "eVER", static_cast<uint32_t>(kEffectVersion));

  // The only value whose fill lies outside its length.
  writer.BeginProperty("eINF", 2);
  writer.Put16(0);
  writer.EndProperty();

  PutInt32Property(writer, "eGLO", kEffectGlobalFlags);
  PutCountedTextProperty(writer, "eMNA", "VRLX Luma Curve");
  PutInt32Property(writer, "vxFL", 8);
  return writer;
}

constexpr PropertyListWriter kBuiltPropertyList = BuildPropertyList();
static_assert(kBuiltPropertyList.size == kPropertyListSize,
              "the last property ends exactly at the end of the list");

}  // namespace

// AddressSanitizer pads an instrumented global with a red zone, which would grow the section past
// the list; clang is told to leave the list alone (GCC does not instrument variables it is told to
// place in a section of their own).
#if defined(__clang__)
#define LUMACURVE_NOT_INSTRUMENTED __attribute__((no_sanitize("address")))
#else
#define LUMACURVE_NOT_INSTRUMENTED
#endif

__attribute__((section(".rsrc.PIPL.16000"), used, retain))
LUMACURVE_NOT_INSTRUMENTED constinit const std::array<uint8_t, kPropertyListSize>
    kPropertyList = kBuiltPropertyList.bytes;
