// The module's own parameter table and mapping, inverted: for each value the frei0r value that
// maps back onto it, written in each host's syntax.
#include "preset_export.h"

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../bridges/frei0r/build_bridge_params.h"
#include "../../bridges/frei0r/param_mapping.h"
#include "curve_order_warning.h"
#include "effect_host.h"
#include "frei0r_values.h"
#include "keyframes.h"
#include "param_setting.h"
#include "preset.h"

namespace lumacurve {
namespace {

using frei0r::BridgeParam;
using frei0r::BridgeParamKind;

double EffectValue(const BridgeParam& param, const hostkit::ParamValues& values) {
  const auto index = static_cast<size_t>(param.effectIndex);
  return index < values.values.size() ? values.values[index] : param.effectDefault;
}

// A choice text goes out as it stands when every host reads it back whole; otherwise (blank,
// or holding a separator of some host's syntax) the number, which the module takes as well.
std::string ChoiceText(const BridgeParam& param, double value) {
  const auto number = static_cast<size_t>(value);
  if (number >= 1 && number <= param.choiceTexts.size()) {
    const std::string& text = param.choiceTexts[number - 1];
    bool plain = !text.empty() && text.front() != ' ' && text.back() != ' ';
    for (char c : text) {
      plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == ' ');
    }
    if (plain && frei0r::ChoiceFromText(param, text) == static_cast<int32_t>(number)) return text;
  }
  return std::to_string(number);
}

// The value's text in a host's syntax for booleans; numbers and choices read the same in all.
std::string ValueText(ExportHost host, const BridgeParam& param, double value) {
  switch (param.kind) {
    case BridgeParamKind::Checkbox: {
      const bool on = value != 0.0;
      if (host == ExportHost::Ffmpeg) return on ? "y" : "n";
      if (host == ExportHost::Gst) return on ? "true" : "false";
      return on ? "1" : "0";
    }
    case BridgeParamKind::Popup:
      return ChoiceText(param, value);
    case BridgeParamKind::Slider:
      break;
  }
  return RoundTripText(UnitForSliderValue(param, value));
}

// Quoted for a POSIX shell unless every character is safe as it stands.
std::string ShellWord(const std::string& word) {
  bool safe = !word.empty();
  for (char c : word) {
    safe = safe && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-' || c == '.' || c == '=' || c == '+' || c == '/' ||
                    c == ':' || c == ',');
  }
  if (safe) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// GStreamer's property name for a frei0r parameter: lower case, a dash for anything else.
std::string GstPropertyName(const std::string& name) {
  std::string property;
  for (char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    property += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : keep ? c : '-';
  }
  return property;
}

}  // namespace

std::string ExportPreset(ExportHost host, const hostkit::ParamModel& model,
                         const hostkit::ParamValues& values) {
  const frei0r::BridgeParamTable table = frei0r::BuildBridgeParams(model);
  std::vector<std::string> texts;
  size_t lastChanged = 0;
  std::string properties;
  for (const BridgeParam& param : table) {
    const double value = EffectValue(param, values);
    texts.push_back(ValueText(host, param, value));
    if (value == param.effectDefault) continue;
    lastChanged = texts.size();
    if (host == ExportHost::Ffmpeg) continue;
    const std::string name = host == ExportHost::Gst ? GstPropertyName(param.name) : param.name;
    if (!properties.empty()) properties += ' ';
    properties += ShellWord(name + "=" + texts.back());
  }
  if (host != ExportHost::Ffmpeg) return properties;
  std::string list;
  for (size_t i = 0; i < lastChanged; ++i) {
    if (i > 0) list += '|';
    list += texts[i];
  }
  return list;
}

void RunPresetExportCommand(ExportHost host, const std::string& preset,
                            const std::vector<std::string>& settings, const std::string& pluginPath,
                            std::ostream& out) {
  const std::unique_ptr<hostkit::Host> effect = StartEffectHost(pluginPath);
  hostkit::ParamValues values = hostkit::DefaultParamValues(effect->params());
  ApplyPreset(preset, effect->params(), values);
  for (const std::string& setting : settings) ApplySetting(setting, effect->params(), values);
  // The module's parameters take one value each, and a grade that changes over the frames would
  // go out as its first frame's without a word.
  const Keyframes keyframes = KeyframesOfPreset(preset, settings, effect->params());
  if (!keyframes.tracks.empty()) {
    const hostkit::ParamInfo* animated = effect->params().AtIndex(keyframes.tracks.front().index);
    throw std::runtime_error(preset + ": \"" + (animated != nullptr ? animated->path : "?") +
                             "\" has keyframes, which the exported parameters cannot hold (one "
                             "value each); --set it to export one value");
  }
  WarnAboutCurveOrder(values, std::cerr);
  out << ExportPreset(host, effect->params(), values) << '\n';
}

}  // namespace lumacurve
