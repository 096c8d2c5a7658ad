// The render command: the output format check, the split view, the parameter values into render
// settings, and one render of the input frame into the output frame.
#include "render/handle_render.h"

#include <vxfx/vxfx_suites.h>

#include "host_services/scoped_host_suite.h"
#include "params/param_index.h"
#include "render/render_settings_from_params.h"
#include "render/split_view.h"
#include "renderer/frame_view.h"
#include "renderer/luma_curve_filter_renderer.h"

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

// Renders the input frame, read in inputFormat, into the output frame, written in outputFormat.
void RenderFrame(VXInData* in, VXParam** params, VXFrame* output, PixelFormat inputFormat,
                 PixelFormat outputFormat) {
  const VXFrame& input = params[kParamInputLayer]->u.layer;

  const SplitView split = ComputeSplitView(params, input, *output);
  if (split.copyRest && in->utils->copyRect != nullptr) {
    in->utils->copyRect(in->effectRef, &input, output, &split.copyRect, &split.copyRect);
  }

  const FrameView source{input.rowBytes, split.sourceWidth, split.sourceHeight, input.pixels,
                         inputFormat};
  const FrameView destination{output->rowBytes, split.destinationWidth, split.destinationHeight,
                              output->pixels, outputFormat};

  float curveX[kCurvePointCount];
  float curveY[kCurvePointCount];
  const RenderSettings settings = RenderSettingsFromParams(params, *in, curveX, curveY);

  LumaCurveFilterRenderer renderer;
  renderer.Render(source, destination, &settings);
}

// The format the host reports for frame; "bgra" when it cannot be asked.
PixelFormat FrameFormat(const VXPixelFormatSuite1* formats, const VXFrame* frame) {
  PixelFormat format = kPixelFormatbgra;
  if (formats != nullptr && formats->getPixelFormat != nullptr && frame != nullptr) {
    formats->getPixelFormat(frame, &format);
  }
  return format;
}

}  // namespace

VXErr HandleRender(VXInData* in, VXOutData* out, VXParam** params, VXFrame* output) {
  ScopedHostSuite suite(in, out, VX_PIXEL_FORMAT_SUITE_NAME, VX_PIXEL_FORMAT_SUITE_VERSION);

  // Each frame is read in its own format: a host may hand an input whose format differs from the
  // output's, and reading it in the output's format would run past its pixels. Without the suite
  // both frames are taken to be "bgra" and not checked.
  const bool haveFrames = output != nullptr && HasParameterValues(params);
  PixelFormat inputFormat = kPixelFormatbgra;
  PixelFormat outputFormat = kPixelFormatbgra;
  if (suite.held()) {
    const auto* formats = suite.get<VXPixelFormatSuite1>();
    outputFormat = FrameFormat(formats, output);
    if (haveFrames) inputFormat = FrameFormat(formats, &params[kParamInputLayer]->u.layer);
    if (!IsAcceptedPixelFormat(outputFormat) || !IsAcceptedPixelFormat(inputFormat)) {
      return VX_ERR_BAD_PIXEL_FORMAT;
    }
  }

  if (haveFrames) RenderFrame(in, params, output, inputFormat, outputFormat);

  if (!suite.held()) return suite.acquired();
  return suite.Release();
}
