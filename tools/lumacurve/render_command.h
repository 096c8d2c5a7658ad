// "lumacurve render INPUT OUTPUT [options]": one picture or raw frame through the effect.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumacurve {

struct RenderRequest {
  std::string input;
  std::string output;
  std::string pixelFormat = "VUya";   // the format the frame is handed to the effect in
  std::vector<std::string> settings;  // "KEY=VALUE", applied after the preset, in order
  std::optional<std::string> preset;
  std::optional<std::string> downsample;   // "X/Y,X/Y"
  std::optional<std::string> pixelAspect;  // "N/D"
  std::optional<std::string> depth;        // "8", "16" or "float"
  std::optional<std::string> rawSize;      // "WxH", for a raw input
  std::optional<std::string> savePreset;   // where the effective values are saved as a preset
};

// Checks every option and parameter before anything is read or written; the output appears only
// when the whole command succeeded. Throws std::exception with a one-line reason.
void RunRenderCommand(const RenderRequest& request, const std::string& pluginPath);

}  // namespace lumacurve
