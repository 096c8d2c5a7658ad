// "lumacurve plot [PRESET] OUT.png [--set KEY=VALUE ...]": the curve and qualifier as a figure.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumacurve {

struct PlotRequest {
  std::optional<std::string> preset;  // JSON preset or .acv curves file
  std::string output;
  std::vector<std::string> settings;  // "KEY=VALUE", after the preset, in order
};

// Measures the values' curve and ranges through the effect and writes the figure atomically.
// Throws std::exception with a one-line reason.
void RunPlotCommand(const PlotRequest& request, const std::string& pluginPath);

}  // namespace lumacurve
