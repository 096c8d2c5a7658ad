// Keyframe tracks read from a preset and evaluated per frame.
#include "keyframes.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "acv_curve.h"
#include "input_checks.h"
#include "param_setting.h"
#include "printable_text.h"

namespace lumacurve {
namespace {

// Turns the "keyframes" object of a JSON preset into one sorted track per parameter, and writes
// the tracks' values for a frame into a parameter set. KeyframesOfPreset reads the tracks and
// drops those the user's own settings override; ApplyKeyframes is then called with what remains,
// once for each frame. Bad entries raise std::invalid_argument deep inside, and each level adds
// its context, frame then key, until the outermost rethrows with the preset's path.
std::runtime_error KeyframeFailure(const std::string& path, const std::string& why) {
  return std::runtime_error("preset \"" + path + "\": keyframes: " + why);
}

// The whole text must be digits: "12a" fails because parsing stops before the end, and a number
// too large for int64_t fails through the error code. Signs are turned away first, since
// from_chars would accept a minus.
bool ParseFrame(const std::string& text, int64_t& frame) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frame);
  return error == std::errc() && end == text.data() + text.size();
}

// One key's value as the parameter's number, checked like --set.
double KeyValue(const hostkit::ParamInfo& param, const nlohmann::json& value) {
  // The setters write into a full value set, so a throwaway one is made just long enough to have a
  // slot at this parameter's index, and that slot is read back.
  hostkit::ParamValues scratch;
  scratch.values.assign(static_cast<size_t>(param.index) + 1, 0.0);
  if (value.is_number()) {
    hostkit::SetParamNumber(param, scratch, value.get<double>());
  } else if (value.is_string()) {
    hostkit::SetParamValue(param, scratch, value.get<std::string>());
  } else if (value.is_boolean()) {
    hostkit::SetParamValue(param, scratch, value.get<bool>() ? "on" : "off");
  } else {
    throw std::invalid_argument(value.dump() + " is not a number, a text or true/false");
  }
  return scratch.values[static_cast<size_t>(param.index)];
}

}  // namespace

Keyframes ReadKeyframes(const std::string& presetPath, const hostkit::ParamModel& model) {
  CheckRegularFile(presetPath, "preset");
  std::ifstream file(presetPath);
  if (!file) throw std::runtime_error("preset \"" + presetPath + "\": cannot be read");
  nlohmann::ordered_json preset;
  try {
    preset = nlohmann::ordered_json::parse(file);
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error("preset \"" + presetPath +
                             "\": not valid JSON: " + PrintableText(error.what()));
  }
  Keyframes keyframes;
  // A preset without keyframes is no error and gives no tracks.
  if (!preset.is_object() || !preset.contains("keyframes")) return keyframes;
  if (!preset["keyframes"].is_object()) {
    throw KeyframeFailure(presetPath, "expected an object {KEY: {FRAME: VALUE}}");
  }
  // The key each animated parameter was given under: a second key for it would make a second
  // track, of which only the later would show.
  std::map<int32_t, std::string> animatedBy;
  for (const auto& [key, keys] : preset["keyframes"].items()) {
    try {
      const hostkit::ParamInfo& param = FindSettableParam(model, key);
      // Keys are compared by the index they resolve to, so two spellings of one parameter collide
      // here.
      if (const auto [earlier, first] = animatedBy.try_emplace(param.index, key); !first) {
        throw std::invalid_argument("\"" + param.path + "\" has keyframes under \"" +
                                    earlier->second + "\" already");
      }
      if (!keys.is_object() || keys.empty()) {
        throw std::invalid_argument("expected an object {FRAME: VALUE} with at least one key");
      }
      // Only sliders are interpolated; other types hold each key's value until the next key.
      KeyframeTrack track{param.index, param.type == hostkit::ParamType::Slider, {}};
      for (const auto& [frameText, value] : keys.items()) {
        Keyframe keyframe;
        if (!ParseFrame(frameText, keyframe.frame)) {
          throw std::invalid_argument("\"" + frameText + "\" is not a frame number 0 or above");
        }
        try {
          keyframe.value = KeyValue(param, value);
        } catch (const std::invalid_argument& error) {
          throw std::invalid_argument("frame " + frameText + ": " + error.what());
        }
        track.keys.push_back(keyframe);
      }
      // The file may list frames in any order, but the binary search in ApplyKeyframes needs them
      // ascending.
      std::sort(track.keys.begin(), track.keys.end(),
                [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
      // Different texts can name one frame, such as "7" and "07". Sorting makes them neighbours,
      // and refusing them keeps the divisor in ApplyKeyframes above zero.
      for (size_t i = 1; i < track.keys.size(); ++i) {
        if (track.keys[i].frame == track.keys[i - 1].frame) {
          throw std::invalid_argument("frame " + std::to_string(track.keys[i].frame) +
                                      " is given twice");
        }
      }
      keyframes.tracks.push_back(std::move(track));
    } catch (const std::invalid_argument& error) {
      throw KeyframeFailure(presetPath, "\"" + key + "\": " + error.what());
    }
  }
  return keyframes;
}

Keyframes KeyframesOfPreset(const std::string& presetPath, const std::vector<std::string>& settings,
                            const hostkit::ParamModel& model) {
  if (IsAcvPath(presetPath)) return {};
  Keyframes keyframes = ReadKeyframes(presetPath, model);
  std::vector<int32_t> setExplicitly;
  for (const std::string& setting : settings) {
    // The name is the part before the first '='; without one, the whole setting is looked up. The
    // same lookup as for the tracks makes the indexes comparable.
    setExplicitly.push_back(FindSettableParam(model, setting.substr(0, setting.find('='))).index);
  }
  std::erase_if(keyframes.tracks, [&](const KeyframeTrack& track) {
    return std::find(setExplicitly.begin(), setExplicitly.end(), track.index) !=
           setExplicitly.end();
  });
  return keyframes;
}

// Parameters without a track keep the value they came with. Each track needs at least one key,
// which ReadKeyframes ensures, and values must already have a slot for its index.
void ApplyKeyframes(const Keyframes& keyframes, int64_t frame, hostkit::ParamValues& values) {
  for (const KeyframeTrack& track : keyframes.tracks) {
    const std::vector<Keyframe>& keys = track.keys;
    // Finds the first key later than the frame, so a frame exactly on a key has that key just
    // before it.
    const auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                        [](int64_t f, const Keyframe& k) { return f < k.frame; });
    double value = 0;
    if (after == keys.begin()) {
      // Before the first key its value already holds, as the last key's does after the end.
      value = keys.front().value;
    } else if (after == keys.end() || !track.linear) {
      value = std::prev(after)->value;
    } else {
      const Keyframe& a = *std::prev(after);
      const Keyframe& b = *after;
      // With keys 20 at frame 0 and 70 at frame 10, frame 4 gives t = 0.4 and the value 40.
      const double t =
          static_cast<double>(frame - a.frame) / static_cast<double>(b.frame - a.frame);
      value = a.value + (b.value - a.value) * t;
    }
    values.values[static_cast<size_t>(track.index)] = value;
  }
}

}  // namespace lumacurve
