// Presets out of parameter values: only what differs from the defaults, written atomically.
#include "preset_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "atomic_output.h"

namespace lumacurve {
namespace {

// Used for plain parameters and for keyframe values, so both are written in the same form.
nlohmann::ordered_json ValueJson(const hostkit::ParamInfo& param, double value) {
  switch (param.type) {
    case hostkit::ParamType::Checkbox:
      return value != 0.0;
    case hostkit::ParamType::Popup: {
      // Popup values count from 1 while the list counts from 0, so a value of 2 names choices[1].
      const auto number = static_cast<size_t>(value);
      // A blank or repeated choice text would not name the choice; its number always does.
      if (param.choices && number >= 1 && number <= param.choices->size()) {
        const std::string& text = (*param.choices)[number - 1];
        // The count includes the choice itself, so 1 means that its text is unique.
        size_t sameText = 0;
        for (const std::string& other : *param.choices) sameText += other == text ? 1 : 0;
        if (!hostkit::IsBlankName(text) && sameText == 1) return text;
      }
      return static_cast<int64_t>(number);
    }
    default:
      return value;
  }
}

}  // namespace

nlohmann::ordered_json PresetJson(const hostkit::ParamModel& model,
                                  const hostkit::ParamValues& values, const Keyframes& keyframes) {
  nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
  for (const hostkit::ParamInfo& param : model.params) {
    const auto index = static_cast<size_t>(param.index);
    if (!param.IsValue() || index >= values.values.size()) continue;
    const double value = values.values[index];
    // The comparison is exact, so even the smallest departure from the default is kept. A
    // parameter without a default is written whatever its value.
    if (param.defaultValue && value == *param.defaultValue) continue;
    parameters[param.path] = ValueJson(param, value);
  }
  nlohmann::ordered_json preset;
  // Written even when empty: ApplyPreset rejects an object with neither "parameters" nor
  // "keyframes", so a preset of nothing but defaults needs it to be readable.
  preset["parameters"] = parameters;
  for (const KeyframeTrack& track : keyframes.tracks) {
    const hostkit::ParamInfo* param = model.AtIndex(track.index);
    if (param == nullptr) continue;
    // Indexing creates "keyframes" at the first track whose parameter is found, so a preset
    // without tracks has no such member.
    nlohmann::ordered_json& keys = preset["keyframes"][param->path];
    for (const Keyframe& key : track.keys) {
      keys[std::to_string(key.frame)] = ValueJson(*param, key.value);
    }
  }
  return preset;
}

void SavePreset(const std::string& path, const hostkit::ParamModel& model,
                const hostkit::ParamValues& values, const Keyframes& keyframes) {
  // The text is complete before the output is opened, so a failure while building it, such as dump
  // throwing on invalid UTF-8, happens before any file is touched.
  const std::string text = PresetJson(model, values, keyframes).dump(2) + "\n";
  AtomicOutput output(path);
  {
    std::ofstream file(output.temporaryPath(), std::ios::binary | std::ios::trunc);
    file << text;
    // Buffered bytes may reach the disk only on close, so the stream is closed first and tested
    // afterwards; a full disk can show up only then. Throwing here skips the Commit below.
    if (file) file.close();
    if (!file) {
      throw std::runtime_error("cannot write the preset \"" + path +
                               "\": " + std::strerror(errno != 0 ? errno : EIO));
    }
  }
  output.Commit(text.size());
}

}  // namespace lumacurve
