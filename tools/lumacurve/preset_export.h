// Parameter values as the frei0r module's parameters in a host application's own syntax, so that
// a preset made here grades the same in ffmpeg, melt or a GStreamer pipeline.
#pragma once

#include <hostkit/param_model.h>
#include <hostkit/param_values.h>

#include <ostream>
#include <string>
#include <vector>

namespace lumacurve {

enum class ExportHost { Ffmpeg, Melt, Gst };

// ffmpeg: the positional filter_params list, every value up to the last that differs from the
// module's default ("Composite|n|Horizontal|0.5|..."). melt and gst-launch-1.0: the properties
// that differ from the defaults, as words ready for a shell ('Soften=0.0625' 'Invert=Invert Mask'
// for melt, soften=0.0625 'invert=Invert Mask' for gst-launch-1.0). No trailing newline.
std::string ExportPreset(ExportHost host, const hostkit::ParamModel& model,
                         const hostkit::ParamValues& values);

// "lumacurve preset export --ffmpeg|--melt|--gst PRESET": the preset (JSON or .acv) and any
// KEY=VALUE settings after it, exported for host, one line on out.
void RunPresetExportCommand(ExportHost host, const std::string& preset,
                            const std::vector<std::string>& settings, const std::string& pluginPath,
                            std::ostream& out);

}  // namespace lumacurve
