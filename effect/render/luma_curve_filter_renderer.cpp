// The effect's renderer class: its pixel formats, its class flag and Render.
#include "render/luma_curve_filter_renderer.h"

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
  ProcessFrame(source.pixels, source.rowBytes, source.pixelFormat, destination.pixels,
               destination.rowBytes, destination.pixelFormat, source.width, source.height,
               settings);
}
