// The effect's identity as a short text or as the JSON object scripts read.
#include "info_command.h"

#include <hostkit/pixel_format.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace lumacurve {
namespace {

// Prints what the effect's host reports from two sources, its property list and its global set-up,
// as JSON or as aligned text. One loop gathers the pixel format names in both shapes, then the
// chosen branch writes to the caller's stream. Versions and flags go into the JSON as plain
// numbers, while the text passes them through a hexadecimal helper, where 255 reads 0xFF.
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace

void RunInfoCommand(const hostkit::Host& host, bool json, std::ostream& out) {
  const hostkit::PropertyList& list = host.propertyList();
  const hostkit::GlobalSetupInfo& setup = host.globalSetup();
  nlohmann::ordered_json formats = nlohmann::ordered_json::array();
  std::string formatText;
  for (uint32_t code : setup.pixelFormats) {
    formats.push_back(hostkit::PixelFormatName(code));
    // The separator goes before a name and is left out while the text is still empty, so the list
    // neither starts nor ends with a space.
    formatText += (formatText.empty() ? "" : " ") + hostkit::PixelFormatName(code);
  }
  if (json) {
    // An ordered object keeps its keys as inserted, so the order of these assignments is the order
    // in the output.
    nlohmann::ordered_json info;
    info["name"] = list.name.value;
    info["name_key"] = list.name.key;
    info["category"] = list.category.value;
    info["category_key"] = list.category.key;
    info["entry_point"] = list.entryPoint;
    info["pipl_version"] = list.effectVersion;
    info["pipl_global_flags"] = list.globalFlags;
    info["match_name"] = list.matchName;
    info["version"] = setup.version;
    info["flags"] = setup.flags;
    info["flags2"] = setup.flags2;
    info["pixel_formats"] = formats;
    out << info.dump(2) << '\n';
    return;
  }
  out << list.name.value << "  (" << list.matchName << ")\n"
      << "  library          " << host.library().path() << '\n'
      << "  name             " << list.name.value << "  [" << list.name.key << "]\n"
      << "  category         " << list.category.value << "  [" << list.category.key << "]\n"
      << "  entry point      " << list.entryPoint << '\n'
      << "  version          " << Hex(list.effectVersion) << " (property list), "
      << Hex(static_cast<uint32_t>(setup.version)) << " (global set-up)\n"
      << "  global flags     " << Hex(list.globalFlags) << " (property list), " << Hex(setup.flags)
      << " (global set-up), flags2 " << Hex(setup.flags2) << '\n'
      << "  pixel formats    " << formatText << '\n';
}

}  // namespace lumacurve
