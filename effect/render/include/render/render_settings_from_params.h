// The render settings for one frame, from the parameter values and the in record.
#pragma once

#include <vxfx/vxfx_core.h>
#include <vxfx/vxfx_params.h>

#include "params/param_index.h"
#include "renderer/render_settings.h"

// Fills curveX and curveY with the 16 control points and returns settings pointing at them: the
// output mode (Show Mask overrides Output) and the qualifier settings.
RenderSettings RenderSettingsFromParams(VXParam* const* params, const VXInData& in,
                                        float (&curveX)[kCurvePointCount],
                                        float (&curveY)[kCurvePointCount]);
