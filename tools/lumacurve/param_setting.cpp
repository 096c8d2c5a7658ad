// "--set KEY=VALUE": split at the first "=", checked and stored by hostkit.
#include "param_setting.h"

#include <stdexcept>
#include <string>

namespace lumacurve {

const hostkit::ParamInfo& FindSettableParam(const hostkit::ParamModel& model,
                                            std::string_view key) {
  try {
    return model.Find(key, true);
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(std::string(error.what()) + " (lumacurve params lists the keys)");
  }
}

// Only the first "=" separates, so a value may contain further ones: "a=b=c" sets key "a" to
// "b=c".
void ApplySetting(std::string_view setting, const hostkit::ParamModel& model,
                  hostkit::ParamValues& values) {
  const size_t equals = setting.find('=');
  if (equals == std::string_view::npos) {
    throw std::invalid_argument("--set \"" + std::string(setting) +
                                "\": expected KEY=VALUE (see lumacurve params for the keys)");
  }
  const std::string_view key = setting.substr(0, equals);
  // Called for its exception alone: an unknown key fails here, with the hint about lumacurve
  // params, before values is touched.
  FindSettableParam(model, key);
  hostkit::SetParamValue(model, values, key, setting.substr(equals + 1));
}

}  // namespace lumacurve
