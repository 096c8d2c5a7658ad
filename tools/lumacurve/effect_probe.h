// The curve and the qualifier's ranges measured through the effect itself: rows of chosen
// pixels rendered in the working format, so that what is shown is exactly what the effect does.
#pragma once

#include <hostkit/host.h>

#include <vector>

namespace lumacurve {

// Each input (curve units: working-format luma × 255, any value) mapped through the values'
// curve: grey pixels rendered in "VUya" with every other parameter at its default, so that the
// whole frame is selected, and their Y read back × 255.
std::vector<float> MeasureCurve(hostkit::Host& host, const hostkit::ParamValues& values,
                                const std::vector<float>& inputs);

enum class QualifierChannel { Hue, Saturation, Luma };

// The membership (0..1) in the values' range of one channel at each position, a fraction of the
// channel's threshold scale (0..1 for 0..100): the mask view of pixels that vary in that channel
// alone, with the other two channels, Soften, Edge Thinning and Invert at their defaults. Hue
// positions are on the thresholds' scale, so the Hue Center's shift is included.
std::vector<float> MeasureMembership(hostkit::Host& host, const hostkit::ParamValues& values,
                                     QualifierChannel channel, const std::vector<float>& positions);

// A working-format chroma (U, V) of the given radius whose hue, as the qualifier measures it, is
// the given fraction of a turn.
void ChromaForHue(float hue, float radius, float& u, float& v);

// The qualifier hue of the colour that sits at a position of the hue thresholds' scale (0..1)
// when the Hue Center is centre: the position minus the centre, folded into 0..1.
float HueAtThresholdPosition(float position, double centre);

}  // namespace lumacurve
