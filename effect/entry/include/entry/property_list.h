// The property list by which a host discovers the effect: kind, names, category, entry point,
// version and flags. It lives in its own ELF section, ".rsrc.PIPL.16000", read without loading us.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr size_t kPropertyListSize = 354;

// The bytes exactly as the section holds them.
extern const std::array<uint8_t, kPropertyListSize> kPropertyList;
