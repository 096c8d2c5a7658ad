// The parameter model as an aligned table or as the JSON array scripts read; fields that do not
// apply to a parameter's type are null in the JSON and blank in the table.
#include "params_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumacurve {
namespace {

using Json = nlohmann::ordered_json;

// Absent values become null instead of being left out, so every parameter's object has the same
// keys.
template <class T>
Json OrNull(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Shortest text that reads back as the value; values that are single-precision floats (the
// slider ranges) are printed as such, so 0.05 does not show its double expansion.
std::string NumberText(double value) {
  std::array<char, 64> text{};
  // A value that survives the trip to float and back was a float to begin with. The float nearest
  // 0.05 is 0.05000000074505806 as a double; it passes the test and prints as 0.05. A true double
  // 0.05 fails it, and its own shortest text is 0.05 too.
  const float narrow = static_cast<float>(value);
  const auto result = static_cast<double>(narrow) == value
                          ? std::to_chars(text.data(), text.data() + text.size(), narrow)
                          : std::to_chars(text.data(), text.data() + text.size(), value);
  // to_chars writes no terminating zero, so the length has to come from result.ptr.
  return std::string(text.data(), result.ptr);
}

// Sliders keep their fraction. The other types are stored as doubles as well but count in whole
// numbers, so they are cast to print as 2 and not 2.0; a checkbox therefore shows 0 or 1, not
// false or true.
Json DefaultJson(const hostkit::ParamInfo& param) {
  if (!param.defaultValue) return nullptr;
  if (param.type == hostkit::ParamType::Slider) return *param.defaultValue;
  return static_cast<int64_t>(*param.defaultValue);
}

Json ParamJson(const hostkit::ParamInfo& param) {
  // ordered_json keeps the order of insertion, so the order of these assignments is the order of
  // the keys in the output.
  Json entry;
  entry["index"] = param.index;
  entry["id"] = param.id;
  entry["type"] = std::string(hostkit::ParamTypeName(param.type));
  entry["name"] = param.name;
  entry["label"] = OrNull(param.label);
  entry["choices"] = OrNull(param.choices);
  entry["default"] = DefaultJson(param);
  entry["valid_min"] = OrNull(param.validMin);
  entry["valid_max"] = OrNull(param.validMax);
  entry["slider_min"] = OrNull(param.sliderMin);
  entry["slider_max"] = OrNull(param.sliderMax);
  entry["precision"] = OrNull(param.precision);
  entry["ui_flags"] = param.uiFlags;
  entry["param_flags"] = param.paramFlags;
  entry["display_flags"] = OrNull(param.displayFlags);
  entry["slider_flags"] = OrNull(param.sliderFlags);
  entry["group_kind"] = OrNull(param.groupKind);
  entry["parent"] = OrNull(param.parent);
  entry["path"] = param.path;
  return entry;
}

std::string ChoiceText(const hostkit::ParamInfo& param, int64_t number) {
  // Popup values count from 1, so choice 1 is element 0. The lower bound is tested while the
  // number is still signed, since a negative one would turn into a huge size_t. Numbers outside
  // the list give an empty text.
  if (param.choices && number >= 1 && static_cast<size_t>(number) <= param.choices->size()) {
    return (*param.choices)[static_cast<size_t>(number - 1)];
  }
  return {};
}

// With the choices A, B and C, a popup default of 2 reads "2 (B)".
std::string DefaultText(const hostkit::ParamInfo& param) {
  if (!param.defaultValue) return {};
  switch (param.type) {
    case hostkit::ParamType::Checkbox:
      return *param.defaultValue != 0.0 ? "on" : "off";
    case hostkit::ParamType::Popup: {
      const auto number = static_cast<int64_t>(*param.defaultValue);
      return std::to_string(number) + " (" + ChoiceText(param, number) + ")";
    }
    default:
      return NumberText(*param.defaultValue);
  }
}

std::string RangeText(const hostkit::ParamInfo& param) {
  switch (param.type) {
    case hostkit::ParamType::Checkbox:
      return "on, off";
    case hostkit::ParamType::Popup: {
      std::string text;
      // Runs to the declared numChoices and not to the size of the list, so a number without a
      // text is still listed. Three choices A, B and C give "1 A, 2 B, 3 C".
      for (int32_t number = 1; number <= param.numChoices; ++number) {
        if (!text.empty()) text += ", ";
        text += std::to_string(number) + " " + ChoiceText(param, number);
      }
      return text;
    }
    case hostkit::ParamType::Slider:
      // A range is shown only when both ends are known.
      if (param.validMin && param.validMax) {
        return NumberText(*param.validMin) + " to " + NumberText(*param.validMax);
      }
      return {};
    default:
      return {};
  }
}

void PrintTable(const hostkit::ParamModel& model, std::ostream& out) {
  std::vector<std::array<std::string, 6>> rows;
  // The headings are an ordinary first row, so they count towards the column widths too.
  rows.push_back({"index", "id", "type", "path", "default", "range"});
  for (const hostkit::ParamInfo& param : model.params) {
    rows.push_back({std::to_string(param.index), std::to_string(param.id),
                    std::string(hostkit::ParamTypeName(param.type)), param.path, DefaultText(param),
                    RangeText(param)});
  }
  std::array<size_t, 6> widths{};
  // Needs a pass of its own: no row can be padded until the longest text of each column is known.
  for (const auto& row : rows) {
    for (size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  for (const auto& row : rows) {
    std::string line;
    for (size_t column = 0; column < row.size(); ++column) {
      // Numbers right-aligned, texts left-aligned; the last column is not padded.
      const std::string padding(widths[column] - row[column].size(), ' ');
      if (column < 2) {
        line += padding + row[column];
      } else {
        line += row[column];
        if (column + 1 < row.size()) line += padding;
      }
      // When the range is blank, this gap and the padding before it end the line; the loop below
      // strips them.
      if (column + 1 < row.size()) line += "  ";
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
  }
}

}  // namespace

void RunParamsCommand(const hostkit::ParamModel& model, bool json, std::ostream& out) {
  if (!json) {
    PrintTable(model, out);
    return;
  }
  // Made an array explicitly, because a default-constructed Json is null and a model without
  // parameters would print "null" instead of "[]".
  Json list = Json::array();
  for (const hostkit::ParamInfo& param : model.params) list.push_back(ParamJson(param));
  // dump() builds the whole text first and throws on strings that are not valid UTF-8, in which
  // case nothing has been printed yet.
  out << list.dump(2) << '\n';
}

}  // namespace lumacurve
