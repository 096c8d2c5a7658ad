// Turning the effect's parameter model into frei0r parameters: types, names, explanations and
// the ranges the values map onto.
#include "build_bridge_params.h"

#include <algorithm>
#include <charconv>

#include "frei0r_api.h"
#include "shortest_param_names.h"

namespace lumacurve::frei0r {
namespace {

// Slider ranges are single precision in the definition, so they read best in float's shortest form.
std::string FormatNumber(double value) {
  char buffer[32];
  // The cast picks the float overload: 0.1f prints as 0.1, where its double value would print as
  // 0.10000000149011612. No terminator is written, so the string is built from the end pointer.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
  return std::string(buffer, result.ptr);
}

// A positive numChoices decides the count, even against a longer or shorter name list; otherwise
// the names do. Three choices named "Soft" and a blank give "Soft", "2", "3", so each number has a
// text.
std::vector<std::string> ChoiceTexts(const hostkit::ParamInfo& info) {
  const std::vector<std::string> named = info.choices.value_or(std::vector<std::string>{});
  const size_t count = info.numChoices > 0 ? static_cast<size_t>(info.numChoices) : named.size();
  std::vector<std::string> texts;
  for (size_t i = 0; i < count; ++i) {
    const bool hasText = i < named.size() && !hostkit::IsBlankName(named[i]);
    texts.push_back(hasText ? named[i] : std::to_string(i + 1));
  }
  return texts;
}

std::string JoinChoices(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    if (!joined.empty()) joined += '|';
    joined += text;
  }
  return joined;
}

// Fills in everything but the name, which depends on the other parameters' paths and is set by
// BuildBridgeParams.
BridgeParam FromInfo(const hostkit::ParamInfo& info) {
  BridgeParam param;
  param.effectIndex = info.index;
  param.effectDefault = info.defaultValue.value_or(0.0);
  switch (info.type) {
    case hostkit::ParamType::Checkbox:
      param.kind = BridgeParamKind::Checkbox;
      param.frei0rType = F0R_PARAM_BOOL;
      param.explanation = "on or off";
      break;
    case hostkit::ParamType::Popup:
      param.kind = BridgeParamKind::Popup;
      param.frei0rType = F0R_PARAM_STRING;
      param.choiceTexts = ChoiceTexts(info);
      // Two choices "Off" and "On" read as "Off|On, or the number 1..2".
      param.explanation = JoinChoices(param.choiceTexts) + ", or the number 1.." +
                          std::to_string(param.choiceTexts.size());
      break;
    default:
      param.kind = BridgeParamKind::Slider;
      param.frei0rType = F0R_PARAM_DOUBLE;
      // The valid range is settled first, borrowing from the slider range, then the slider range
      // falls back on the result, so the order matters. With only validMax = 200 given, both
      // ranges become 0..200; with only a slider range of 10..50, both become 10..50.
      param.validMin = info.validMin.value_or(info.sliderMin.value_or(0.0));
      param.validMax = info.validMax.value_or(info.sliderMax.value_or(1.0));
      param.sliderMin = info.sliderMin.value_or(param.validMin);
      param.sliderMax = info.sliderMax.value_or(param.validMax);
      param.explanation = FormatNumber(param.sliderMin) + ".." + FormatNumber(param.sliderMax);
      break;
  }
  return param;
}

}  // namespace

BridgeParamTable BuildBridgeParams(const hostkit::ParamModel& model) {
  BridgeParamTable table;
  std::vector<std::string> paths;
  for (const hostkit::ParamInfo& info : model.params) {
    // Skipped entries leave no gap in the frei0r indices; effectIndex still records the place in
    // the effect's own array.
    if (!info.IsValue()) continue;
    table.push_back(FromInfo(info));
    paths.push_back(info.path);
  }
  // Names are worked out from all paths together, after the loop. The table and paths grow in
  // step, so names[i] belongs to table[i].
  const std::vector<std::string> names = ShortestParamNames(paths);
  for (size_t i = 0; i < table.size(); ++i) table[i].name = names[i];
  return table;
}

}  // namespace lumacurve::frei0r
