// The plot command: values from the preset and settings, the figure drawn through the effect,
// written as an 8-bit picture under a temporary name and renamed into place.
#include "plot_command.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "atomic_output.h"
#include "curve_order_warning.h"
#include "curve_plot.h"
#include "effect_host.h"
#include "error_capture.h"
#include "image_io.h"
#include "keyframes.h"
#include "param_setting.h"
#include "preset.h"

namespace lumacurve {

void RunPlotCommand(const PlotRequest& request, const std::string& pluginPath) {
  CheckImageWritable(request.output);
  const std::unique_ptr<hostkit::Host> host = StartEffectHost(pluginPath);
  hostkit::ParamValues values = hostkit::DefaultParamValues(host->params());
  std::string title = "Luma Curve";
  if (request.preset) {
    ApplyPreset(*request.preset, host->params(), values);
    title += ": " + std::filesystem::path(*request.preset).filename().string();
  }
  for (const std::string& setting : request.settings) {
    ApplySetting(setting, host->params(), values);
    title += (title == "Luma Curve" ? ": " : ", ") + setting;
  }
  WarnAboutCurveOrder(values, std::cerr);
  // One figure cannot show values that change over the frames.
  if (request.preset) {
    const Keyframes keyframes =
        KeyframesOfPreset(*request.preset, request.settings, host->params());
    if (!keyframes.tracks.empty()) {
      const hostkit::ParamInfo* animated = host->params().AtIndex(keyframes.tracks.front().index);
      StandardErrorLine() << "lumacurve: warning: the plot leaves the keyframes out; \""
                          << *request.preset << "\" animates \""
                          << (animated != nullptr ? animated->path : "?") << "\"\n";
    }
  }

  const PlotCanvas canvas = DrawCurvePlot(*host, values, title);
  AtomicOutput output(request.output);
  WriteImageBuffer(output.temporaryPath(), request.output, canvas.image(), OIIO::TypeDesc::UINT8);
  output.Commit();
}

}  // namespace lumacurve
