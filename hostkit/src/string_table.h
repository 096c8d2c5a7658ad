// The host's side of a registered string table: every entry resolved once to the text a look-up
// answers, so that look-ups only read.
#pragma once

#include <vxfx/vxfx_strings.h>

#include <map>
#include <string>
#include <vector>

namespace hostkit {

struct StringTable {
  const VXStringTableDescriptor* descriptor = nullptr;
  std::vector<std::string> texts;  // by entry index
};

// The key of an entry text: what lies between the last "/" before the first "=" and that "="
// ("kStrShowSplitView" in "$$$/.../kStrShowSplitView=Show Split View").
std::string StringEntryKey(const char* text);

// Resolves every entry up to the terminator (a null text) or the announced count: the localised
// text when the map has the entry's key, otherwise the default text after the first "=" (the
// whole text when there is none).
StringTable ResolveStringTable(const VXStringTableDescriptor* descriptor,
                               const std::map<std::string, std::string>& localization);

}  // namespace hostkit
