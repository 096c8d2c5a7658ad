// One frame as the renderer sees it; a view owns nothing.
#pragma once

#include <cstdint>

#include "renderer/pixel_format.h"

struct FrameView {
  int32_t rowBytes;  // row y starts at pixels + y * rowBytes; may be negative
  int32_t width;
  int32_t height;
  void* pixels;  // first byte of row 0
  PixelFormat pixelFormat;
};
