// Options and dispatch of the preset export and plot commands.
#include "preset_commands.h"

#include <iostream>

#include "help_texts.h"

namespace lumacurve {

std::unique_ptr<PresetCommands> AddPresetCommands(CLI::App& app) {
  // The options below are bound to the fields of this object by reference and filled in during the
  // parse, so it lives on the heap: handing the pointer to the caller leaves the fields where they
  // are.
  auto commands = std::make_unique<PresetCommands>();

  CLI::App* preset = app.add_subcommand("preset", "Work with presets");
  preset->require_subcommand(1);
  commands->presetExport = preset->add_subcommand(
      "export", "Print a preset as the frei0r module's parameters for ffmpeg, melt or gst-launch");
  CLI::App* presetExport = commands->presetExport;
  presetExport->add_option("PRESET", commands->exportPreset, "JSON preset or .acv curves file")
      ->required();
  CLI::Option_group* hosts = presetExport->add_option_group("host", "The application to write for");
  hosts->add_flag(
      "--ffmpeg", commands->toFfmpeg,
      "The filter_params list: -vf \"frei0r=filter_name=lumacurve:filter_params=LIST\"");
  hosts->add_flag("--melt", commands->toMelt,
                  "Properties for melt, shell-quoted: -filter frei0r.lumacurve PROPERTIES");
  hosts->add_flag(
      "--gst", commands->toGst,
      "Properties for gst-launch-1.0, shell-quoted: frei0r-filter-lumacurve PROPERTIES");
  // Exactly one of the three flags must be given; RunPresetCommands relies on this when it takes
  // Gst once the other two are false.
  hosts->require_option(1);
  // An option bound to a vector would otherwise swallow the plain words after it. With one value
  // per --set, "--set KEY=VALUE in.json" still leaves in.json to be read as PRESET.
  presetExport
      ->add_option("--set", commands->exportSettings, "KEY=VALUE, repeatable; wins over the preset")
      ->allow_extra_args(false);

  commands->plot = app.add_subcommand(
      "plot",
      "Draw the curve as the effect renders it (with its control points and the identity) and "
      "the hue, saturation and luma ranges of the qualifier");
  CLI::App* plot = commands->plot;
  plot->footer(kHueUnitsHelp);
  // The optional name comes first, so which file is which is known only from how many were given.
  // Both are collected in one list and sorted out in RunPresetCommands.
  plot->add_option("FILES", commands->plotFiles,
                   "[PRESET] OUTPUT: a JSON preset or .acv, and the picture")
      ->required()
      ->expected(1, 2);
  plot->add_option("--set", commands->plotRequest.settings,
                   "KEY=VALUE, repeatable; wins over the preset")
      ->allow_extra_args(false);
  return commands;
}

void RunPresetCommands(PresetCommands& commands, const std::string& pluginPath) {
  if (commands.presetExport->parsed()) {
    const ExportHost host = commands.toFfmpeg ? ExportHost::Ffmpeg
                            : commands.toMelt ? ExportHost::Melt
                                              : ExportHost::Gst;
    RunPresetExportCommand(host, commands.exportPreset, commands.exportSettings, pluginPath,
                           std::cout);
  } else if (commands.plot->parsed()) {
    // With two names the first is the preset and the last the output. With one, front and back are
    // the same element, so it is the output and the preset stays unset, which plots the defaults
    // plus any settings.
    if (commands.plotFiles.size() == 2) commands.plotRequest.preset = commands.plotFiles.front();
    commands.plotRequest.output = commands.plotFiles.back();
    RunPlotCommand(commands.plotRequest, pluginPath);
  }
}

}  // namespace lumacurve
