// The render command: options, parameter values, the input frame, one render through hostkit
// and the output written atomically.
#include "render_command.h"

#include <hostkit/pixel_format.h>

#include <iostream>
#include <stdexcept>

#include "atomic_output.h"
#include "curve_order_warning.h"
#include "effect_host.h"
#include "frame_conversion.h"
#include "image_io.h"
#include "option_values.h"
#include "param_setting.h"
#include "preset.h"
#include "preset_writer.h"
#include "raw_frame.h"

namespace lumacurve {
namespace {

// What the options say, checked before the effect is loaded.
struct RenderPlan {
  uint32_t pixelFormat = 0;
  hostkit::RenderOptions options;
  std::optional<SampleDepth> depth;
  bool rawInput = false;
  bool rawOutput = false;
  FrameSize rawSize;
};

RenderPlan PlanRender(const RenderRequest& request) {
  RenderPlan plan;
  try {
    plan.pixelFormat = hostkit::PixelFormatFromName(request.pixelFormat);
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(std::string("--pixel-format: ") + error.what());
  }
  if (request.downsample) {
    const DownsampleFactors factors = ParseDownsample("--downsample", *request.downsample);
    plan.options.downsampleX = factors.x;
    plan.options.downsampleY = factors.y;
  }
  if (request.pixelAspect) {
    plan.options.pixelAspectRatio = ParseRational("--pixel-aspect", *request.pixelAspect);
  }
  if (request.depth) plan.depth = ParseDepth("--depth", *request.depth);
  plan.rawInput = IsRawPath(request.input);
  plan.rawOutput = IsRawPath(request.output);
  if (plan.rawInput && !request.rawSize) {
    throw std::invalid_argument("--raw-size WxH is required to read the raw frame \"" +
                                request.input + "\"");
  }
  if (!plan.rawInput && request.rawSize) {
    throw std::invalid_argument("--raw-size applies to a .raw input only, not \"" + request.input +
                                "\"");
  }
  if (request.rawSize) plan.rawSize = ParseFrameSize("--raw-size", *request.rawSize);
  if (plan.rawOutput && plan.depth) {
    throw std::invalid_argument("--depth does not apply to the raw output \"" + request.output +
                                "\", which is written in the --pixel-format");
  }
  if (!plan.rawOutput) CheckImageWritable(request.output);
  return plan;
}

hostkit::ParamValues ValuesFor(const RenderRequest& request, const hostkit::ParamModel& model) {
  hostkit::ParamValues values = hostkit::DefaultParamValues(model);
  if (request.preset) ApplyPreset(*request.preset, model, values);
  for (const std::string& setting : request.settings) ApplySetting(setting, model, values);
  return values;
}

}  // namespace

void RunRenderCommand(const RenderRequest& request, const std::string& pluginPath) {
  const RenderPlan plan = PlanRender(request);
  const std::unique_ptr<hostkit::Host> host = StartEffectHost(pluginPath);
  const hostkit::ParamValues values = ValuesFor(request, host->params());
  WarnAboutCurveOrder(values, std::cerr);

  // The picture enters in its own depth and leaves in it unless --depth says otherwise; a raw
  // frame counts as a picture of its format's depth, with alpha.
  SampleDepth depth = DepthOfFormat(plan.pixelFormat);
  bool hasAlpha = true;
  hostkit::Frame input = [&] {
    if (plan.rawInput) return ReadRawFrame(request.input, plan.pixelFormat, plan.rawSize);
    ImageFrame image = ReadImage(request.input);
    depth = image.depth;
    hasAlpha = image.hasAlpha;
    return ConvertFrame(image.frame, plan.pixelFormat);
  }();
  if (plan.depth) depth = *plan.depth;

  hostkit::Frame rendered(plan.pixelFormat, input.width(), input.height());
  const hostkit::CommandResult result = host->Render(input, rendered, plan.options, values);
  if (!result.ok() || result.hasMessage) {
    throw std::runtime_error("rendering \"" + request.input + "\": " + result.Describe());
  }

  AtomicOutput output(request.output);
  if (plan.rawOutput) {
    WriteRawFrame(output.temporaryPath(), request.output, rendered);
  } else {
    WriteImage(output.temporaryPath(), request.output, ConvertFrame(rendered, RgbFormatFor(depth)),
               hasAlpha, depth);
  }
  output.Commit();
  if (request.savePreset) SavePreset(*request.savePreset, host->params(), values);
}

}  // namespace lumacurve
