// The render command: the output format check, the split view, the parameter values into render
// settings, and one render of the input frame into the output frame.
#include "render/handle_render.h"

#include <vxfx/vxfx_suites.h>

#include "host_services/host_suite.h"
#include "params/param_index.h"
#include "renderer/frame_view.h"
#include "renderer/luma_curve_filter_renderer.h"
#include "render/render_settings_from_params.h"
#include "render/split_view.h"

namespace {

// Every parameter the render reads must be present; a host that hands over fewer is not rendered
// for rather than read past its array.
bool HasParameterValues(VXParam* const* params) {
  if (params == nullptr) return false;
  for (int32_t i = 0; i < kParamCount; ++i) {
    if (params[i] == nullptr) return false;
  }
  return true;
}

void RenderFrame(VXInData* in, VXParam** params, VXFrame* output, PixelFormat format) {
  if (output == nullptr || !HasParameterValues(params)) return;
  const VXFrame& input = params[kParamInputLayer]->u.layer;

  const SplitView split = ComputeSplitView(params, input, *output);
  if (split.copyRest && in->utils != nullptr && in->utils->copyRect != nullptr) {
    in->utils->copyRect(in->effectRef, &input, output, &split.copyRect, &split.copyRect);
  }

  const FrameView source{input.rowBytes, split.sourceWidth, split.sourceHeight, input.pixels,
                         format};
  const FrameView destination{output->rowBytes, split.destinationWidth, split.destinationHeight,
                              output->pixels, format};

  float curveX[kCurvePointCount];
  float curveY[kCurvePointCount];
  const RenderSettings settings = RenderSettingsFromParams(params, *in, curveX, curveY);

  LumaCurveFilterRenderer renderer;
  renderer.Render(source, destination, &settings);
}

}  // namespace

VXErr HandleRender(VXInData* in, VXOutData* out, VXParam** params, VXFrame* output) {
  // Without the records no suite can be reached, let alone released.
  if (in == nullptr || out == nullptr) return VX_ERR_SUITE_UNAVAILABLE;

  const void* suite = nullptr;
  const VXErr acquired = AcquireHostSuite(in, out, VX_PIXEL_FORMAT_SUITE_NAME,
                                          VX_PIXEL_FORMAT_SUITE_VERSION, nullptr, &suite);
  const bool haveSuite = acquired == VX_ERR_NONE;

  // Without the suite the frame is taken to be "bgra" and not checked.
  PixelFormat format = kPixelFormatbgra;
  if (haveSuite) {
    const auto* formats = static_cast<const VXPixelFormatSuite1*>(suite);
    if (formats != nullptr && formats->getPixelFormat != nullptr && output != nullptr) {
      formats->getPixelFormat(output, &format);
    }
    if (!IsAcceptedPixelFormat(format)) {
      ReleaseHostSuite(in, out, VX_PIXEL_FORMAT_SUITE_NAME, VX_PIXEL_FORMAT_SUITE_VERSION, nullptr);
      return VX_ERR_BAD_PIXEL_FORMAT;
    }
  }

  RenderFrame(in, params, output, format);

  if (!haveSuite) return acquired;
  return ReleaseHostSuite(in, out, VX_PIXEL_FORMAT_SUITE_NAME, VX_PIXEL_FORMAT_SUITE_VERSION,
                          nullptr);
}
