// The effect's renderer class: its pixel formats, its class flag and Render.
#include "renderer/luma_curve_filter_renderer.h"

#include <algorithm>

LumaCurveFilterRenderer::LumaCurveFilterRenderer()
    : pixelFormats_{kPixelFormatBGra, kPixelFormatBgra, kPixelFormatbgra, kPixelFormatVUya,
                    kPixelFormatvUYa, kPixelFormatVuya, kPixelFormatvuya, kPixelFormatVUYA} {}

LumaCurveFilterRenderer::~LumaCurveFilterRenderer() = default;

// Only the first six codes are reported, as hosts of this class have always seen them.
int32_t LumaCurveFilterRenderer::GetPixelFormats(const PixelFormat** formats) const {
  if (formats != nullptr) *formats = pixelFormats_;
  return 6;
}

int32_t LumaCurveFilterRenderer::GetClassFlag() const { return 1; }

void LumaCurveFilterRenderer::Render(const FrameView& source, const FrameView& destination,
                                     const RenderSettings* settings) {
  if (settings == nullptr) return;
  // Only the overlap of the two frames is rendered, so a destination smaller than the source is
  // never written past its end.
  const int32_t width = std::min(source.width, destination.width);
  const int32_t height = std::min(source.height, destination.height);
  ProcessFrame(source.pixels, source.rowBytes, source.pixelFormat, destination.pixels,
               destination.rowBytes, destination.pixelFormat, width, height, settings);
}
