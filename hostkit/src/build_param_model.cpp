// Building the parameter model from the definitions the plug-in added: types, texts, ranges,
// nesting and the path by which a parameter is addressed.
#include <hostkit/param_model.h>

#include <cstring>

#include "text_util.h"

namespace hostkit {
namespace {

// Turns the plug-in's parameter definitions into a flat model in one pass, with a stack of open
// groups from which each entry's parent and slash-separated path are derived. The raw type number
// is mapped to an enum first, and that enum decides which union member is read and how the entry's
// own path segment is formed. A type not handled here becomes Other and still takes its place in
// the list, so indices stay in step with the definitions. The finished model is then searched by
// index or by identifier.
ParamType TypeOf(int32_t rawType) {
  switch (rawType) {
    case VX_PARAM_POPUP:
      return ParamType::Popup;
    case VX_PARAM_CHECKBOX:
      return ParamType::Checkbox;
    case VX_PARAM_FLOAT_SLIDER:
      return ParamType::Slider;
    case VX_PARAM_GROUP_START:
      return ParamType::GroupStart;
    case VX_PARAM_GROUP_END:
      return ParamType::GroupEnd;
    default:
      return ParamType::Other;
  }
}

// Reads the union member that belongs to info.type, so the type must be set before the call.
// Groups and Other leave the default and the ranges untouched.
void FillTypeBlock(const ParamDefinition& source, ParamInfo& info) {
  const VXParamDefUnion& u = source.def.u;
  switch (info.type) {
    case ParamType::Popup:
      info.choices = SplitText(source.choices, '|');
      info.numChoices = u.popup.numChoices;
      info.defaultValue = u.popup.dflt;
      break;
    case ParamType::Checkbox:
      info.label = source.label;
      info.defaultValue = u.checkbox.dflt;
      break;
    case ParamType::Slider:
      info.defaultValue = u.slider.dflt;
      info.validMin = u.slider.validMin;
      info.validMax = u.slider.validMax;
      info.sliderMin = u.slider.sliderMin;
      info.sliderMax = u.slider.sliderMax;
      info.precision = u.slider.precision;
      info.displayFlags = u.slider.displayFlags;
      info.sliderFlags = u.slider.sliderFlags;
      break;
    default:
      break;
  }
}

// The parameter's own path segment, or empty when it has none.
std::string OwnSegment(const ParamInfo& info, const std::string& nearestGroupName) {
  // A checkbox goes by its label and falls back to its name only when the label is blank. The
  // label is dereferenced here, so FillTypeBlock must have run for this entry.
  switch (info.type) {
    case ParamType::GroupEnd:
      return {};
    case ParamType::Checkbox:
      if (!IsBlankName(*info.label)) return std::string(TrimSpaces(*info.label));
      break;
    case ParamType::Slider:
      // A blank-named slider is the centre of the quantity its group is about ("Hue Center").
      if (IsBlankName(info.name)) {
        // Under a group "Hue" the full path becomes "Hue/Hue Center"; with no named group around
        // it the segment is plain "Center".
        return nearestGroupName.empty() ? "Center" : nearestGroupName + " Center";
      }
      break;
    default:
      break;
  }
  return IsBlankName(info.name) ? std::string() : std::string(TrimSpaces(info.name));
}

}  // namespace

std::string_view ParamTypeName(ParamType type) {
  switch (type) {
    case ParamType::Popup:
      return "popup";
    case ParamType::Checkbox:
      return "checkbox";
    case ParamType::Slider:
      return "slider";
    case ParamType::GroupStart:
      return "group_start";
    case ParamType::GroupEnd:
      return "group_end";
    case ParamType::Other:
      break;
  }
  return "other";
}

bool IsBlankName(std::string_view text) {
  // Only spaces count as blank, so a tab makes a name non-blank; an empty text is blank too.
  return text.find_first_not_of(' ') == std::string_view::npos;
}

const ParamInfo* ParamModel::AtIndex(int32_t index) const {
  // Index 0 is the input layer and has no entry, so index i lies at position i - 1. With three
  // parameters 1 to 3 are valid, while 0 and 4 give null.
  if (index < 1 || static_cast<size_t>(index) > params.size()) return nullptr;
  return &params[static_cast<size_t>(index) - 1];
}

const ParamInfo* ParamModel::WithId(int32_t id) const {
  for (const ParamInfo& param : params) {
    if (param.id == id) return &param;
  }
  return nullptr;
}

ParamModel BuildParamModel(const std::vector<ParamDefinition>& definitions) {
  ParamModel model;
  model.params.reserve(definitions.size());
  std::vector<size_t> openGroups;  // positions in model.params of the unclosed group starts
  for (const ParamDefinition& source : definitions) {
    ParamInfo info;
    info.index = static_cast<int32_t>(model.params.size() + 1);
    info.id = source.def.uniqueId;
    info.rawType = source.def.type;
    info.type = TypeOf(source.def.type);
    // The length is bounded by the array, so a name that fills it without a terminator is not read
    // past its end.
    info.name.assign(source.def.name, strnlen(source.def.name, sizeof source.def.name));
    info.uiFlags = source.def.uiFlags;
    info.paramFlags = source.def.paramFlags;
    info.groupKind = source.groupKind;
    info.definition = source.def;
    FillTypeBlock(source, info);

    // The innermost open group is the parent even if its name is blank, although blank groups are
    // left out of the path. A group end still finds its own group on the stack here, so its parent
    // is the group it closes.
    if (!openGroups.empty()) info.parent = model.params[openGroups.back()].index;
    std::string path;
    std::string nearestGroupName;
    for (size_t position : openGroups) {
      const ParamInfo& group = model.params[position];
      if (IsBlankName(group.name)) continue;
      nearestGroupName = std::string(TrimSpaces(group.name));
      if (!path.empty()) path += '/';
      path += nearestGroupName;
    }
    const std::string own = OwnSegment(info, nearestGroupName);
    if (!own.empty()) {
      if (!path.empty()) path += '/';
      path += own;
    }
    info.path = std::move(path);
    // Without a segment of its own an entry carries just its groups' path, which is not unique, so
    // it is marked as not addressable.
    info.addressable = !own.empty();

    // The stack changes only after parent and path are settled, so a group start is not its own
    // parent. The size before push_back is the position this entry is about to take. A group end
    // with no open group is ignored.
    if (info.type == ParamType::GroupStart) openGroups.push_back(model.params.size());
    if (info.type == ParamType::GroupEnd && !openGroups.empty()) openGroups.pop_back();
    model.params.push_back(std::move(info));
  }
  return model;
}

}  // namespace hostkit
