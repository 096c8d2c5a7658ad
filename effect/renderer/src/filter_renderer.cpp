// The framework's renderer base class.
#include "renderer/filter_renderer.h"

namespace VXFilter {

// Offers a single format stored in the object itself, so the pointer GetPixelFormats hands out is
// valid only while the renderer lives.
FilterRenderer::FilterRenderer() : pixelFormat_(kPixelFormatbgra) {}
FilterRenderer::~FilterRenderer() = default;
void FilterRenderer::EmptyHook1() {}
void FilterRenderer::EmptyHook2() {}

int32_t FilterRenderer::GetPixelFormats(const PixelFormat** formats) const {
  if (formats != nullptr) *formats = &pixelFormat_;
  return 1;
}

int32_t FilterRenderer::GetClassFlag() const { return 0; }

}  // namespace VXFilter
