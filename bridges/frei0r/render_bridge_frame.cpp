// One frame through hostkit's render, with the pass-through that keeps the application going
// when the effect cannot render.
#include "render_bridge_frame.h"

#include <hostkit/frame.h>
#include <vxfx/vxfx_suites.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "module_state.h"

namespace lumacurve::frei0r {
namespace {

void ReportRenderFailure(BridgeInstance& instance, const std::string& reason) {
  if (instance.renderFailureReported.exchange(true)) return;
  std::fprintf(stderr, "lumacurve (frei0r): %s; the frame passes through unchanged\n",
               reason.c_str());
}

void PassThrough(const uint32_t* input, uint32_t* output, uint64_t pixelCount) {
  if (input != output) std::memmove(output, input, pixelCount * sizeof(uint32_t));
}

}  // namespace

void RenderBridgeFrame(BridgeInstance& instance, const uint32_t* input, uint32_t* output) {
  if (input == nullptr || output == nullptr) return;
  const uint64_t pixelCount =
      static_cast<uint64_t>(instance.width) * static_cast<uint64_t>(instance.height);
  if (!instance.session) {
    ReportFramePassingThrough();
    PassThrough(input, output, pixelCount);
    return;
  }
  // The effect reads the input while it writes the output, so a frame rendered in place is read
  // from a copy; the copy outlives the attempt, as a failed render passes it through.
  std::vector<uint32_t> copy;
  try {
    hostkit::ParamValues values;
    {
      const std::lock_guard lock(instance.mutex);
      values = instance.effectValues;
    }
    if (input == output) {
      copy.assign(input, input + pixelCount);
      input = copy.data();
    }
    const int32_t rowBytes = instance.width * 4;
    const hostkit::Frame source =
        hostkit::Frame::Wrap(VX_PIXEL_FORMAT_BGRA_8U, instance.width, instance.height,
                             const_cast<uint32_t*>(input), rowBytes);
    hostkit::Frame target = hostkit::Frame::Wrap(VX_PIXEL_FORMAT_BGRA_8U, instance.width,
                                                 instance.height, output, rowBytes);
    const hostkit::CommandResult result =
        instance.session->host->Render(source, target, hostkit::RenderOptions{}, values);
    if (result.ok()) return;
    ReportRenderFailure(instance, result.Describe());
  } catch (const std::exception& error) {
    ReportRenderFailure(instance, std::string("render failed: ") + error.what());
  } catch (...) {
    ReportRenderFailure(instance, "render failed");
  }
  PassThrough(input, output, pixelCount);
}

}  // namespace lumacurve::frei0r
