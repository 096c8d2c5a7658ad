// lumacurve: the command line of the reference host. Parses the arguments, runs one subcommand,
// and turns every failure into one line on standard error and a non-zero exit status.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "effect_host.h"
#include "help_texts.h"
#include "info_command.h"
#include "option_values.h"
#include "params_command.h"
#include "plot_command.h"
#include "plugin_location.h"
#include "preset_export.h"
#include "render_command.h"
#include "testcard_command.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

void ReportError(const std::string& what) {
  std::string line = what;
  std::replace(line.begin(), line.end(), '\n', ' ');
  std::cerr << "lumacurve: " << line << '\n';
}

// Copies an optional option's value into the request only when it was given, so that an empty
// value is checked like any other.
void TakeIfGiven(const CLI::Option* option, const std::string& value,
                 std::optional<std::string>& target) {
  if (option->count() > 0) target = value;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders pictures through the Luma Curve video effect.", "lumacurve"};
  app.fallthrough();
  // At most one subcommand; none is reported after parsing, so that a misspelt one is named.
  app.require_subcommand(0, 1);
  std::string pluginOption;
  app.add_option("--plugin", pluginOption,
                 "The effect library (default: $LUMACURVE_PLUGIN, else LumaCurve.so beside "
                 "this program, else ../lib/lumacurve/LumaCurve.so from it)");
  app.footer(std::string(lumacurve::kPixelFormatHelp) + "\n" + lumacurve::kHueUnitsHelp);

  CLI::App* info = app.add_subcommand("info", "What the property list and global set-up declare");
  bool infoJson = false;
  info->add_flag("--json", infoJson, "One JSON object");

  CLI::App* params = app.add_subcommand("params", "The parameters, one row each");
  bool paramsJson = false;
  params->add_flag("--json", paramsJson, "A JSON array, one object per parameter");

  CLI::App* render = app.add_subcommand("render", "Render an image file or raw frame");
  lumacurve::RenderRequest request;
  std::string preset, downsample, pixelAspect, depth, rawSize;
  render->add_option("INPUT", request.input, "Image file, or .raw frame")->required();
  render->add_option("OUTPUT", request.output, "Image file, or .raw frame")->required();
  render->footer(std::string(lumacurve::kPixelFormatHelp) + "\n" + lumacurve::kHueUnitsHelp);
  render
      ->add_option("--pixel-format", request.pixelFormat,
                   "Format the frame is handed to the effect in (BGra Bgra bgra VUya vUYa "
                   "Vuya vuya VUYA; see below)")
      ->capture_default_str();
  render
      ->add_option("--set", request.settings,
                   "KEY=VALUE, repeatable; wins over the preset (keys: lumacurve params; hue "
                   "units: see below)")
      ->allow_extra_args(false);
  const CLI::Option* presetOption = render->add_option(
      "--preset", preset, "JSON file {\"parameters\": {KEY: VALUE}}, or an .acv curves file");
  const CLI::Option* downsampleOption =
      render->add_option("--downsample", downsample, "Downsampling factors X/Y,X/Y (1/1,1/1)");
  const CLI::Option* aspectOption =
      render->add_option("--pixel-aspect", pixelAspect, "Pixel aspect ratio N/D (1/1)");
  const CLI::Option* depthOption =
      render->add_option("--depth", depth, "Output depth 8, 16 or float (default: the input's)");
  const CLI::Option* rawSizeOption =
      render->add_option("--raw-size", rawSize, "Size WxH of a .raw input");
  std::string savePreset;
  const CLI::Option* savePresetOption = render->add_option(
      "--save-preset", savePreset,
      "Also write the values used (each parameter that differs from its default) as a JSON "
      "preset");

  CLI::App* presetCommand = app.add_subcommand("preset", "Work with presets");
  presetCommand->require_subcommand(1);
  CLI::App* presetExport = presetCommand->add_subcommand(
      "export", "Print a preset as the frei0r module's parameters for ffmpeg, melt or gst-launch");
  std::string exportPreset;
  std::vector<std::string> exportSettings;
  presetExport->add_option("PRESET", exportPreset, "JSON preset or .acv curves file")->required();
  bool toFfmpeg = false;
  bool toMelt = false;
  bool toGst = false;
  CLI::Option* exportFfmpeg = presetExport->add_flag(
      "--ffmpeg", toFfmpeg,
      "The filter_params list: -vf \"frei0r=filter_name=lumacurve:filter_params=LIST\"");
  CLI::Option* exportMelt = presetExport->add_flag(
      "--melt", toMelt, "Properties for melt, shell-quoted: -filter frei0r.lumacurve PROPERTIES");
  CLI::Option* exportGst = presetExport->add_flag(
      "--gst", toGst,
      "Properties for gst-launch-1.0, shell-quoted: frei0r-filter-lumacurve PROPERTIES");
  exportFfmpeg->excludes(exportMelt)->excludes(exportGst);
  exportMelt->excludes(exportGst);
  presetExport->add_option("--set", exportSettings, "KEY=VALUE, repeatable; wins over the preset")
      ->allow_extra_args(false);

  CLI::App* plot = app.add_subcommand(
      "plot",
      "Draw the curve as the effect renders it (with its control points and the identity) and "
      "the hue, saturation and luma ranges of the qualifier");
  plot->footer(lumacurve::kHueUnitsHelp);
  lumacurve::PlotRequest plotRequest;
  std::vector<std::string> plotFiles;
  plot->add_option("FILES", plotFiles, "[PRESET] OUTPUT: a JSON preset or .acv, and the picture")
      ->required()
      ->expected(1, 2);
  plot->add_option("--set", plotRequest.settings, "KEY=VALUE, repeatable; wins over the preset")
      ->allow_extra_args(false);

  CLI::App* testcard = app.add_subcommand("testcard", "Write the test card");
  std::string testcardOutput;
  std::string testcardSize = "1920x1080";
  testcard->add_option("OUTPUT", testcardOutput, "Image file")->required();
  testcard->add_option("--size", testcardSize, "Size WxH")->capture_default_str();

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& success) {
    return app.exit(success);
  } catch (const CLI::ParseError& error) {
    ReportError(std::string(error.what()) + " (see lumacurve --help)");
    return kUsageError;
  }
  if (app.get_subcommands().empty()) {
    ReportError(
        "a command is required: info, params, render, testcard, plot or preset (see lumacurve "
        "--help)");
    return kUsageError;
  }

  try {
    const std::string pluginPath = lumacurve::FindPluginPath(pluginOption);
    if (info->parsed()) {
      lumacurve::RunInfoCommand(*lumacurve::StartEffectHost(pluginPath), infoJson, std::cout);
    } else if (params->parsed()) {
      lumacurve::RunParamsCommand(lumacurve::StartEffectHost(pluginPath)->params(), paramsJson,
                                  std::cout);
    } else if (render->parsed()) {
      TakeIfGiven(presetOption, preset, request.preset);
      TakeIfGiven(downsampleOption, downsample, request.downsample);
      TakeIfGiven(aspectOption, pixelAspect, request.pixelAspect);
      TakeIfGiven(depthOption, depth, request.depth);
      TakeIfGiven(rawSizeOption, rawSize, request.rawSize);
      TakeIfGiven(savePresetOption, savePreset, request.savePreset);
      lumacurve::RunRenderCommand(request, pluginPath);
    } else if (presetExport->parsed()) {
      if (!toFfmpeg && !toMelt && !toGst) {
        ReportError("preset export: give the host, --ffmpeg, --melt or --gst");
        return kUsageError;
      }
      const lumacurve::ExportHost host = toFfmpeg ? lumacurve::ExportHost::Ffmpeg
                                         : toMelt ? lumacurve::ExportHost::Melt
                                                  : lumacurve::ExportHost::Gst;
      lumacurve::RunPresetExportCommand(host, exportPreset, exportSettings, pluginPath, std::cout);
    } else if (plot->parsed()) {
      if (plotFiles.size() == 2) plotRequest.preset = plotFiles.front();
      plotRequest.output = plotFiles.back();
      lumacurve::RunPlotCommand(plotRequest, pluginPath);
    } else if (testcard->parsed()) {
      lumacurve::RunTestcardCommand(testcardOutput,
                                    lumacurve::ParseFrameSize("--size", testcardSize));
    }
    std::cout.flush();
    if (!std::cout) {
      ReportError("cannot write to standard output");
      return kFailed;
    }
  } catch (const std::bad_alloc&) {
    ReportError("out of memory");
    return kFailed;
  } catch (const std::exception& error) {
    ReportError(error.what());
    return kFailed;
  }
  return 0;
}
