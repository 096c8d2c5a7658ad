// The effect's property list rebuilt from its layout tables: header, then eleven properties of
// reversed vendor code and key, identifier, length, value and zero fill. The tests compare the
// built library with it, and the fixture libraries carry it (with a kind of their choosing).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hostkit_test {

inline constexpr size_t kPropertyListSize = 354;

struct PropertyListBytes {
  std::array<uint8_t, kPropertyListSize> bytes{};
  size_t size = 0;  // bytes written; equals kPropertyListSize when the tables add up

  constexpr void U8(uint32_t value) { bytes[size++] = static_cast<uint8_t>(value); }
  constexpr void U16(uint32_t value) {
    U8(value & 0xFF);
    U8(value >> 8);
  }
  constexpr void U32(uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  constexpr void Text(std::string_view text) {
    for (char c : text) U8(static_cast<uint8_t>(c));
  }
  constexpr void Zeros(size_t count) {
    for (size_t i = 0; i < count; ++i) U8(0);
  }
  // A four-character code, last character first.
  constexpr void Reversed(std::string_view code) {
    for (size_t i = 4; i > 0; --i) U8(static_cast<uint8_t>(code[i - 1]));
  }
  constexpr void PropertyHeader(std::string_view key, uint32_t length) {
    Reversed("ZQ4K");
    Reversed(key);
    U32(0);
    U32(length);
  }
};

constexpr PropertyListBytes BuildPropertyList(std::string_view kind = "eFKT") {
  PropertyListBytes list;
  list.U16(1);
  list.U32(0);
  list.U32(11);
  list.PropertyHeader("kind", 4);
  list.Reversed(kind);
  list.PropertyHeader("name", 52);
  list.U8(49);
  list.Text("$$$/Velunarix/VXFilters/LumaCurve/Name=Luma Curve");
  list.Zeros(2);
  list.PropertyHeader("catg", 60);
  list.U8(58);
  list.Text("$$$/Velunarix/FiltersAndEffects/Category/Obsolete=Obsolete");
  list.Zeros(1);
  list.PropertyHeader("8664", 12);
  list.Text("EffectMain");
  list.Zeros(2);
  list.PropertyHeader("ePVR", 4);
  list.U16(2);
  list.U16(0);
  list.PropertyHeader("eSVR", 4);
  list.U16(13);
  list.U16(0);
  list.PropertyHeader("eVER", 4);
  list.U32(0x80002);
  list.PropertyHeader("eINF", 2);
  list.U16(0);
  list.Zeros(2);
  list.PropertyHeader("eGLO", 4);
  list.U32(0x8040);
  list.PropertyHeader("eMNA", 16);
  list.U8(15);
  list.Text("VRLX Luma Curve");
  list.PropertyHeader("vxFL", 4);
  list.U32(8);
  return list;
}

static_assert(BuildPropertyList().size == kPropertyListSize, "the tables add up to 354 bytes");

}  // namespace hostkit_test
