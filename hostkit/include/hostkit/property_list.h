// The property list a plug-in library carries: reading it from the file and checking it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hostkit {

// The resource the list is stored as: type "PIPL", identifier 16000, on Linux the ELF section
// ".rsrc.PIPL.16000".
inline constexpr std::string_view kPropertyListType = "PIPL";
inline constexpr int kPropertyListId = 16000;
// The plug-in kind hostkit hosts.
inline constexpr std::string_view kEffectKind = "eFKT";

// One property as stored; codes are given in their logical order (the file holds them reversed).
struct Property {
  std::string vendor;  // four characters, e.g. "ZQ4K"
  std::string key;     // four characters, e.g. "kind"
  uint32_t id = 0;
  std::vector<uint8_t> value;  // the length bytes of the value, fill excluded
  size_t offset = 0;           // where the property starts in the list
};

// A localisation text "$$$/.../Key=Default": the whole text, the part before the first "=" and
// the part after it.
struct LocalizedText {
  std::string text;
  std::string key;
  std::string value;
};

struct PropertyList {
  std::vector<uint8_t> bytes;  // the list exactly as stored
  uint16_t listVersion = 0;    // header: 1
  std::vector<Property> properties;

  std::string kind;               // "eFKT"
  LocalizedText name;             // value "Luma Curve"
  LocalizedText category;         // value "Obsolete"
  std::string entryPoint;         // "8664": the exported function to call
  uint16_t piplVersionMajor = 0;  // "ePVR"
  uint16_t piplVersionMinor = 0;
  uint16_t suiteVersionMajor = 0;  // "eSVR"
  uint16_t suiteVersionMinor = 0;
  uint32_t effectVersion = 0;  // "eVER"
  uint16_t info = 0;           // "eINF"
  uint32_t globalFlags = 0;    // "eGLO"
  std::string matchName;       // "eMNA"
  uint32_t vxFlags = 0;        // "vxFL"

  // "2.0" and "13.0": major and minor joined by ".".
  std::string PiplVersionText() const;
  std::string SuiteVersionText() const;
};

// Parses and checks a list: the header (version 1, 11 properties), each property's length and
// zero fill, the properties in their fixed order with the value forms they take, the kind
// "eFKT" and a non-empty entry point. Throws std::runtime_error whose text starts with origin
// (usually the file name) and says what is wrong.
PropertyList ParsePropertyList(std::span<const uint8_t> bytes, std::string_view origin);

// Reads the list from a library file without loading it (no code of the file runs), then parses
// it as above. Throws std::runtime_error naming the file and the problem.
PropertyList ReadPropertyList(const std::string& libraryPath);

}  // namespace hostkit
