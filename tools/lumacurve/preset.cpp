// Reading a preset file and setting the parameters it names; a curves file is told apart by its
// extension and gives the curve alone.
#include "preset.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "acv_curve.h"
#include "error_capture.h"
#include "input_checks.h"
#include "param_setting.h"
#include "printable_text.h"

namespace lumacurve {
namespace {

std::runtime_error PresetFailure(const std::string& path, const std::string& why) {
  return std::runtime_error("preset \"" + path + "\": " + why);
}

// The parser keeps the later of two members of one name in an object, so the earlier one is
// dropped without a word; the names given twice are collected as the file is parsed.
nlohmann::ordered_json ParseNamingRepeats(std::istream& file, std::vector<std::string>& repeated) {
  std::vector<std::set<std::string>> open;
  const auto note = [&](int, nlohmann::ordered_json::parse_event_t event,
                        nlohmann::ordered_json& parsed) {
    using Event = nlohmann::ordered_json::parse_event_t;
    if (event == Event::object_start) open.emplace_back();
    if (event == Event::object_end && !open.empty()) open.pop_back();
    if (event == Event::key && !open.empty()) {
      const std::string name = parsed.get<std::string>();
      if (!open.back().insert(name).second) repeated.push_back(name);
    }
    return true;
  };
  return nlohmann::ordered_json::parse(file, note);
}

}  // namespace

void ApplyPreset(const std::string& path, const hostkit::ParamModel& model,
                 hostkit::ParamValues& values) {
  if (IsAcvPath(path)) {
    ApplyAcvCurve(path, model, values);
    return;
  }
  CheckRegularFile(path, "preset");
  std::ifstream file(path);
  if (!file) throw PresetFailure(path, std::string("cannot be read: ") + std::strerror(errno));
  // Ordered, so that two keys naming one parameter resolve as they stand in the file.
  nlohmann::ordered_json preset;
  std::vector<std::string> repeated;
  try {
    preset = ParseNamingRepeats(file, repeated);
  } catch (const nlohmann::json::exception& error) {
    // Parse errors and numbers beyond a double alike.
    throw PresetFailure(path, "not valid JSON: " + PrintableText(error.what()));
  }
  for (const std::string& name : repeated) {
    StandardErrorLine() << "lumacurve: warning: preset \"" << path << "\": \"" << name
                        << "\" stands twice in one object; the later one holds\n";
  }
  // A misspelt member would otherwise be dropped without a word.
  if (preset.is_object()) {
    for (const auto& [member, value] : preset.items()) {
      if (member != "parameters" && member != "keyframes") {
        StandardErrorLine() << "lumacurve: warning: preset \"" << path << "\": member \"" << member
                            << "\" is not read (a preset holds \"parameters\" and \"keyframes\")\n";
      }
    }
  }
  // A preset may animate parameters instead (its "keyframes" member, read by keyframes.cpp).
  if (preset.is_object() && !preset.contains("parameters") && preset.contains("keyframes")) return;
  if (!preset.is_object() || !preset.contains("parameters") || !preset["parameters"].is_object()) {
    throw PresetFailure(path, "expected an object with a \"parameters\" object");
  }
  // The key that last set each parameter: two keys naming one (an abbreviation beside the whole
  // path, or another case) take effect in file order, which is worth a word.
  std::map<int32_t, std::string> setBy;
  for (const auto& [key, value] : preset["parameters"].items()) {
    try {
      const hostkit::ParamInfo& param = FindSettableParam(model, key);
      const auto [earlier, first] = setBy.try_emplace(param.index, key);
      if (!first) {
        StandardErrorLine() << "lumacurve: warning: preset \"" << path << "\": \""
                            << earlier->second << "\" and \"" << key << "\" both set \""
                            << param.path << "\"; the later one holds\n";
        earlier->second = key;
      }
      if (value.is_number()) {
        hostkit::SetParamNumber(model, values, key, value.get<double>());
      } else if (value.is_string()) {
        hostkit::SetParamValue(model, values, key, value.get<std::string>());
      } else if (value.is_boolean()) {
        if (param.type != hostkit::ParamType::Checkbox) {
          throw std::invalid_argument("parameter \"" + key + "\": " + value.dump() +
                                      " is for a checkbox, which \"" + param.path + "\" is not");
        }
        hostkit::SetParamValue(model, values, key, value.get<bool>() ? "on" : "off");
      } else {
        throw std::invalid_argument("parameter \"" + key + "\": " + value.dump() +
                                    " is not a number, a text or true/false");
      }
    } catch (const std::invalid_argument& error) {
      throw PresetFailure(path, error.what());
    }
  }
}

}  // namespace lumacurve
