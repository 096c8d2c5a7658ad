// Resolving a plug-in's string table into the texts look-ups answer.
#include "string_table.h"

#include <cstring>

namespace hostkit {
namespace {

// A table announcing more entries than this is taken to be damaged; the terminator ends it
// earlier in any case.
constexpr uint64_t kMaxStringEntries = 1u << 16;

}  // namespace

std::string StringEntryKey(const char* text) {
  const char* equals = std::strchr(text, '=');
  const size_t keyEnd = equals != nullptr ? static_cast<size_t>(equals - text) : std::strlen(text);
  const std::string head(text, keyEnd);
  const size_t slash = head.rfind('/');
  return slash == std::string::npos ? head : head.substr(slash + 1);
}

StringTable ResolveStringTable(const VXStringTableDescriptor* descriptor,
                               const std::map<std::string, std::string>& localization) {
  StringTable table;
  table.descriptor = descriptor;
  if (descriptor == nullptr || descriptor->entries == nullptr) return table;
  const uint64_t count =
      descriptor->entryCount < kMaxStringEntries ? descriptor->entryCount : kMaxStringEntries;
  for (uint64_t i = 0; i < count; ++i) {
    const char* text = descriptor->entries[i].text;
    if (text == nullptr) break;
    const auto localized = localization.find(StringEntryKey(text));
    if (localized != localization.end()) {
      table.texts.push_back(localized->second);
      continue;
    }
    const char* equals = std::strchr(text, '=');
    table.texts.emplace_back(equals != nullptr ? equals + 1 : text);
  }
  return table;
}

}  // namespace hostkit
