// The figure `lumacurve plot` draws: the curve as the effect renders it over the identity, its
// control points, and the qualifier's hue, saturation and luma ranges over colour strips.
#pragma once

#include <hostkit/host.h>

#include <string>

#include "plot_canvas.h"

namespace lumacurve {

// The whole figure for the values, measured through the host's effect; title names them.
PlotCanvas DrawCurvePlot(hostkit::Host& host, const hostkit::ParamValues& values,
                         const std::string& title);

// The curve panel's input range in curve units, wider than 0..255 so that the effect's handling
// below black and above white shows.
inline constexpr double kPlotLowest = -32.0;
inline constexpr double kPlotHighest = 288.0;

}  // namespace lumacurve
