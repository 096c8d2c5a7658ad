// The framework's renderer base class: one pixel format ("bgra") and two empty hooks.
#pragma once

#include <cstdint>

#include "renderer/pixel_format.h"

namespace VXFilter {

class FilterRenderer {
 public:
  FilterRenderer();
  virtual ~FilterRenderer();
  virtual void EmptyHook1();
  virtual void EmptyHook2();
  // Points *formats at the first supported code and returns how many there are.
  virtual int32_t GetPixelFormats(const PixelFormat** formats) const;
  virtual int32_t GetClassFlag() const;

 private:
  PixelFormat pixelFormat_;
};

}  // namespace VXFilter
