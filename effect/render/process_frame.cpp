// The frame pipeline.
#include "render/luma_curve_filter_renderer.h"

// Returns at once, reading no argument, so a Render call leaves the destination's pixels
// unchanged.
void LumaCurveFilterRenderer::ProcessFrame(const void*, int32_t, PixelFormat, void*, int32_t,
                                           PixelFormat, int32_t, int32_t, const RenderSettings*) {}
