// Parameter values: defaults from the model, and setting one from a text or a number after
// checking it against the parameter's type and range.
#include <hostkit/param_text.h>
#include <hostkit/param_values.h>

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "text_util.h"

namespace hostkit {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

[[noreturn]] void Refuse(std::string_view key, const std::string& problem) {
  throw std::invalid_argument("parameter " + Quoted(key) + ": " + problem);
}

std::string AllowedPopupValues(const ParamInfo& param) {
  std::string allowed = "1 to " + std::to_string(param.numChoices);
  if (param.choices) {
    std::string names;
    for (size_t i = 0; i < param.choices->size() && i < static_cast<size_t>(param.numChoices);
         ++i) {
      if (!names.empty()) names += ", ";
      names += (*param.choices)[i];
    }
    if (!names.empty()) allowed += " or " + names;
  }
  return allowed;
}

void Store(const ParamInfo& param, ParamValues& values, double value) {
  const auto index = static_cast<size_t>(param.index);
  if (values.values.size() <= index) values.values.resize(index + 1, 0.0);
  values.values[index] = value;
}

void CheckSettable(const ParamInfo& param, std::string_view key) {
  if (!param.IsValue())
    Refuse(key, "a " + std::string(ParamTypeName(param.type)) + " holds no value");
}

bool ParseNumber(std::string_view text, double& number) {
  text = TrimSpaces(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

void SetNumberFor(const ParamInfo& param, ParamValues& values, double number,
                  std::string_view key) {
  CheckSettable(param, key);
  if (std::isnan(number)) Refuse(key, "NaN is not a value");
  switch (param.type) {
    case ParamType::Slider: {
      const double low = param.validMin.value_or(-INFINITY);
      const double high = param.validMax.value_or(INFINITY);
      if (!(number >= low && number <= high)) {
        Refuse(key, FormatNumber(number) + " is outside the valid range " + FormatNumber(low) +
                        " to " + FormatNumber(high));
      }
      Store(param, values, number);
      return;
    }
    case ParamType::Checkbox:
      if (number != 0.0 && number != 1.0) {
        Refuse(key, FormatNumber(number) + " is not one of on, off, true, false, 1, 0");
      }
      Store(param, values, number);
      return;
    case ParamType::Popup:
      if (number != std::floor(number) || number < 1.0 || number > param.numChoices) {
        Refuse(key, FormatNumber(number) + " is not one of " + AllowedPopupValues(param));
      }
      Store(param, values, number);
      return;
    default:
      Refuse(key, "holds no value");
  }
}

void SetTextFor(const ParamInfo& param, ParamValues& values, std::string_view text,
                std::string_view key) {
  CheckSettable(param, key);
  switch (param.type) {
    case ParamType::Slider: {
      double number = 0.0;
      if (!ParseNumber(text, number)) {
        Refuse(key, Quoted(text) + " is not a number; expected " +
                        FormatNumber(param.validMin.value_or(-INFINITY)) + " to " +
                        FormatNumber(param.validMax.value_or(INFINITY)));
      }
      SetNumberFor(param, values, number, key);
      return;
    }
    case ParamType::Checkbox: {
      const std::optional<bool> on = ParseCheckboxText(text);
      if (!on) Refuse(key, Quoted(text) + " is not one of on, off, true, false, 1, 0");
      Store(param, values, *on ? 1.0 : 0.0);
      return;
    }
    case ParamType::Popup: {
      std::span<const std::string> choices;
      if (param.choices) choices = *param.choices;
      const std::optional<int32_t> choice = ParsePopupText(text, choices, param.numChoices);
      if (!choice) Refuse(key, Quoted(text) + " is not one of " + AllowedPopupValues(param));
      Store(param, values, static_cast<double>(*choice));
      return;
    }
    default:
      Refuse(key, "holds no value");
  }
}

}  // namespace

ParamValues DefaultParamValues(const ParamModel& model) {
  ParamValues values;
  values.values.assign(model.size() + 1, 0.0);
  for (const ParamInfo& param : model.params) {
    if (param.IsValue() && param.defaultValue) {
      values.values[static_cast<size_t>(param.index)] = *param.defaultValue;
    }
  }
  return values;
}

void SetParamValue(const ParamModel& model, ParamValues& values, std::string_view key,
                   std::string_view text) {
  SetTextFor(model.Find(key, true), values, text, key);
}

void SetParamNumber(const ParamModel& model, ParamValues& values, std::string_view key,
                    double number) {
  SetNumberFor(model.Find(key, true), values, number, key);
}

void SetParamValue(const ParamInfo& param, ParamValues& values, std::string_view text) {
  SetTextFor(param, values, text, param.path);
}

void SetParamNumber(const ParamInfo& param, ParamValues& values, double number) {
  SetNumberFor(param, values, number, param.path);
}

}  // namespace hostkit
