// Colour-model changes between RGB and the two YUV matrices, on the first three samples of four
// pixels at once (each argument holds one sample of the four pixels; alpha is never touched).
#pragma once

#include "pixel_lanes.h"

namespace vxfx_service {

enum class ColourModel { kRgb, kYuv601, kYuv709 };

struct LumaWeights {
  double kr;
  double kb;
};

constexpr LumaWeights WeightsOf(ColourModel model) {
  return model == ColourModel::kYuv709 ? LumaWeights{0.2126, 0.0722} : LumaWeights{0.299, 0.114};
}

// Y = Kr R + (1 - Kr - Kb) G + Kb B, U = (B - Y) / (2 (1 - Kb)), V = (R - Y) / (2 (1 - Kr)).
// Y is formed as G + Kr (R - G) + Kb (B - G), the same sum, so that a grey gives Y = G and
// U = V = 0 exactly. The constants are worked out in double and rounded once.
struct RgbToYuvFactors {
  float kr;
  float kb;
  float uScale;
  float vScale;
};

constexpr RgbToYuvFactors RgbToYuvFactorsOf(ColourModel model) {
  const LumaWeights w = WeightsOf(model);
  return {static_cast<float>(w.kr), static_cast<float>(w.kb),
          static_cast<float>(1.0 / (2.0 * (1.0 - w.kb))),
          static_cast<float>(1.0 / (2.0 * (1.0 - w.kr)))};
}

// The inverse: R = Y + 2 (1 - Kr) V, B = Y + 2 (1 - Kb) U, and G from Y's definition, written so
// that U = V = 0 gives R = G = B = Y exactly.
struct YuvToRgbFactors {
  float rFromV;
  float bFromU;
  float gFromU;
  float gFromV;
};

constexpr YuvToRgbFactors YuvToRgbFactorsOf(ColourModel model) {
  const LumaWeights w = WeightsOf(model);
  const double kg = 1.0 - w.kr - w.kb;
  return {static_cast<float>(2.0 * (1.0 - w.kr)), static_cast<float>(2.0 * (1.0 - w.kb)),
          static_cast<float>(2.0 * w.kb * (1.0 - w.kb) / kg),
          static_cast<float>(2.0 * w.kr * (1.0 - w.kr) / kg)};
}

// The row kernels of every SIMD target repeat these two sums operation for operation (same
// order, same operands); the conversion tests hold them to the same bits. Where finite samples
// make them overflow, colour_overflow.h works the pixel out again.
// RGB samples are stored B, G, R; YUV samples V, U, Y.
template <ColourModel Model>
inline void RgbToYuv(Lanes& first, Lanes& second, Lanes& third) {
  constexpr RgbToYuvFactors f = RgbToYuvFactorsOf(Model);
  const Lanes b = first;
  const Lanes g = second;
  const Lanes r = third;
  const Lanes y = g + f.kr * (r - g) + f.kb * (b - g);
  first = (r - y) * f.vScale;
  second = (b - y) * f.uScale;
  third = y;
}

template <ColourModel Model>
inline void YuvToRgb(Lanes& first, Lanes& second, Lanes& third) {
  constexpr YuvToRgbFactors f = YuvToRgbFactorsOf(Model);
  const Lanes v = first;
  const Lanes u = second;
  const Lanes y = third;
  first = y + f.bFromU * u;
  second = y - f.gFromU * u - f.gFromV * v;
  third = y + f.rFromV * v;
}

// Moves four pixels (transposed, one sample per argument) from one colour model to another;
// between the two YUV matrices it goes through RGB.
template <ColourModel From, ColourModel To>
inline void ChangeColourModel(Lanes& first, Lanes& second, Lanes& third) {
  static_assert(From != To, "a conversion within one colour model only rescales");
  if constexpr (From == ColourModel::kRgb) {
    RgbToYuv<To>(first, second, third);
  } else if constexpr (To == ColourModel::kRgb) {
    YuvToRgb<From>(first, second, third);
  } else {
    YuvToRgb<From>(first, second, third);
    RgbToYuv<To>(first, second, third);
  }
}

}  // namespace vxfx_service
