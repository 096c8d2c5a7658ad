// The command line of "preset export" and "plot": their options, set up on the application, and
// running whichever of them was given.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "plot_command.h"
#include "preset_export.h"

namespace lumacurve {

// What the two commands' options are parsed into; it must outlive the parse.
struct PresetCommands {
  CLI::App* presetExport = nullptr;
  std::string exportPreset;
  std::vector<std::string> exportSettings;
  bool toFfmpeg = false;
  bool toMelt = false;
  bool toGst = false;

  CLI::App* plot = nullptr;
  std::vector<std::string> plotFiles;
  PlotRequest plotRequest;

  // True when the command line named one of the two.
  bool parsed() const { return presetExport->parsed() || plot->parsed(); }
};

// Adds "preset export --ffmpeg|--melt|--gst PRESET [--set ...]" and
// "plot [PRESET] OUT.png [--set ...]" to app.
std::unique_ptr<PresetCommands> AddPresetCommands(CLI::App& app);

// Runs the one that was parsed. Throws std::exception with a one-line reason.
void RunPresetCommands(PresetCommands& commands, const std::string& pluginPath);

}  // namespace lumacurve
