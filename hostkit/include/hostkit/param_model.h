// The parameters a plug-in defined, as the host keeps them: one record per parameter with its
// resolved texts, ranges, flags, nesting and path, and lookup by identifier or path.
#pragma once

#include <vxfx/vxfx_params.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hostkit {

enum class ParamType { Popup, Checkbox, Slider, GroupStart, GroupEnd, Other };

// "popup", "checkbox", "slider", "group_start", "group_end" (and "other" for a type hostkit does
// not model).
std::string_view ParamTypeName(ParamType type);

// The host's copy of one definition as the add-parameter callback received it. The texts behind
// the definition's pointers are copied during the call; the copy's own pointers are cleared.
struct ParamDefinition {
  VXParamDef def{};
  std::string label;                 // checkbox label text
  std::string choices;               // popup choices text, choices separated by "|"
  std::optional<int32_t> groupKind;  // set by "PF Group Param Suite" right after the add
};

struct ParamInfo {
  int32_t index = 0;  // place in the parameter array, 1 upwards (0 is the input layer)
  int32_t id = 0;     // unique identifier
  ParamType type = ParamType::Other;
  int32_t rawType = 0;                              // the definition's type code
  std::string name;                                 // the definition's name field as copied
  std::optional<std::string> label;                 // checkboxes
  std::optional<std::vector<std::string>> choices;  // popups: the choices text split on "|"
  int32_t numChoices = 0;                           // popups: the declared number of choices
  std::optional<double> defaultValue;               // value parameters (popup 1-based, 0/1)
  std::optional<double> validMin, validMax, sliderMin, sliderMax;  // sliders
  std::optional<int32_t> precision, displayFlags;                  // sliders
  std::optional<uint32_t> sliderFlags;                             // sliders
  int32_t uiFlags = 0;
  int32_t paramFlags = 0;
  std::optional<int32_t> groupKind;  // group starts given a kind
  std::optional<int32_t> parent;     // index of the enclosing group start; a group end's is the
                                     // start it closes
  // Names of the enclosing groups whose name is not blank, then the parameter's own segment,
  // joined by "/". A checkbox's own segment is its label; a blank-named slider's is the nearest
  // non-blank enclosing group's name followed by " Center" ("Hue Center"); a group end and a
  // blank-named group add no segment of their own.
  std::string path;
  bool addressable = false;  // has a segment of its own, so a path suffix may name it
  VXParamDef definition{};   // the copied definition, text pointers cleared

  bool IsValue() const {
    return type == ParamType::Popup || type == ParamType::Checkbox || type == ParamType::Slider;
  }
};

struct ParamModel {
  std::vector<ParamInfo> params;  // params[i].index == i + 1

  size_t size() const { return params.size(); }
  // The parameter at array index 1..size(), or null.
  const ParamInfo* AtIndex(int32_t index) const;
  // The parameter with this unique identifier, or null.
  const ParamInfo* WithId(int32_t id) const;

  // Looks a parameter up by its unique identifier (a key of digits only, "46") or by a suffix of
  // its path at "/" boundaries, case-insensitively ("Hue/Start Threshold", "soften"); a key equal
  // to one parameter's whole path names that one. Throws std::invalid_argument naming the key,
  // and for an ambiguous one the candidates' paths. With valuesOnly, groups are not considered.
  const ParamInfo& Find(std::string_view key, bool valuesOnly = false) const;
};

// Builds the model from the definitions in the order they were added.
ParamModel BuildParamModel(const std::vector<ParamDefinition>& definitions);

// True for an empty text or one of spaces only.
bool IsBlankName(std::string_view text);

}  // namespace hostkit
