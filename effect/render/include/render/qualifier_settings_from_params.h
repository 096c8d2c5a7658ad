// The qualifier's settings for one render, from the parameter values and the host's scale factors.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

#include "qualifier/qualifier_settings.h"

// A host factor as a double: its numerator over its denominator; a zero denominator counts as 1
// rather than dividing by zero.
double HostFactor(VXRational factor);

// Thresholds and softnesses as fractions, hue thresholds shifted by the hue centre and folded
// into 0..1, and blur sizes scaled by the downsampling factors and the pixel aspect ratio.
QualifierSettings QualifierSettingsFromParams(VXParam* const* params, VXRational downsampleX,
                                              VXRational downsampleY, VXRational pixelAspectRatio);
