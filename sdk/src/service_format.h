// The formats the conversion service knows: each host code, the service's own code, its colour
// model and sample type.
#pragma once

#include <vxfx/vxfx_pixel_service.h>
#include <vxfx/vxfx_suites.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "colour_matrix.h"
#include "sample_codec.h"

namespace vxfx_service {

// Ties each host code to a service code, colour model and sample type in one compile-time table.
// MapHostPixelFormat searches it by host code and FindServiceFormat by service code; the places
// found for source and destination then select a row routine generated for that pair.
struct ServiceFormat {
  uint32_t hostCode;
  uint32_t serviceCode;
  ColourModel model;
  SampleType sampleType;
};

// Places serve as indices elsewhere: the working format must stay at 0 to agree with
// kWorkingPlace, and reference routines sit at from * 8 + to, so place 3 to place 4 is entry 28.
inline constexpr std::array<ServiceFormat, 8> kServiceFormats = {{
    {VX_PIXEL_FORMAT_VUYA_601_32F, VX_SERVICE_FORMAT_WORKING, ColourModel::kYuv601,
     SampleType::kFloat32},
    {VX_PIXEL_FORMAT_BGRA_32F, VX_SERVICE_FORMAT_BGRA_32F, ColourModel::kRgb, SampleType::kFloat32},
    {VX_PIXEL_FORMAT_BGRA_16U, VX_SERVICE_FORMAT_BGRA_16U, ColourModel::kRgb,
     SampleType::kUnsigned16},
    {VX_PIXEL_FORMAT_BGRA_8U, VX_SERVICE_FORMAT_BGRA_8U, ColourModel::kRgb, SampleType::kUnsigned8},
    {VX_PIXEL_FORMAT_VUYA_601_16U, VX_SERVICE_FORMAT_VUYA_601_16U, ColourModel::kYuv601,
     SampleType::kUnsigned16},
    {VX_PIXEL_FORMAT_VUYA_601_8U, VX_SERVICE_FORMAT_VUYA_601_8U, ColourModel::kYuv601,
     SampleType::kUnsigned8},
    {VX_PIXEL_FORMAT_VUYA_709_8U, VX_SERVICE_FORMAT_VUYA_709_8U, ColourModel::kYuv709,
     SampleType::kUnsigned8},
    {VX_PIXEL_FORMAT_VUYA_709_32F, VX_SERVICE_FORMAT_VUYA_709_32F, ColourModel::kYuv709,
     SampleType::kFloat32},
}};

// Negative, so it can't equal a place; PixelConvert tests for it before casting to size_t.
inline constexpr ptrdiff_t kNoServiceFormat = -1;

// The place of a service code in kServiceFormats, or kNoServiceFormat.
constexpr ptrdiff_t FindServiceFormat(uint32_t serviceCode) {
  for (size_t i = 0; i < kServiceFormats.size(); ++i) {
    if (kServiceFormats[i].serviceCode == serviceCode) return static_cast<ptrdiff_t>(i);
  }
  return kNoServiceFormat;
}

}  // namespace vxfx_service
