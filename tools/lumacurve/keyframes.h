// Parameters animated over frames by a preset's "keyframes" object:
// {"keyframes": {KEY: {FRAME: VALUE, ...}}}, keys as --set takes them. Sliders change linearly
// between two keys; checkboxes and popups hold each key's value until the next; before the first
// key and after the last the nearest key's value holds.
#pragma once

#include <hostkit/param_model.h>
#include <hostkit/param_values.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumacurve {

struct Keyframe {
  int64_t frame = 0;
  double value = 0;
};

struct KeyframeTrack {
  int32_t index = 0;  // the parameter's place in the value array
  bool linear = true;
  std::vector<Keyframe> keys;  // ascending frames
};

struct Keyframes {
  std::vector<KeyframeTrack> tracks;
};

// The preset's keyframes (none when it has no "keyframes" member). Values are numbers, on/off
// texts or true/false for checkboxes, choice texts or numbers for popups, each checked as --set
// checks them. Throws std::runtime_error naming the file, the key and the frame at fault.
Keyframes ReadKeyframes(const std::string& presetPath, const hostkit::ParamModel& model);

// The keyframes a render with this preset and these KEY=VALUE settings animates: the preset's,
// less those of the parameters a setting sets (they win); a curves file has none.
Keyframes KeyframesOfPreset(const std::string& presetPath, const std::vector<std::string>& settings,
                            const hostkit::ParamModel& model);

// Sets every animated parameter to its value at frame.
void ApplyKeyframes(const Keyframes& keyframes, int64_t frame, hostkit::ParamValues& values);

}  // namespace lumacurve
