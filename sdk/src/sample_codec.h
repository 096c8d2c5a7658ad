// How four pixels' stored samples become floats of their colour model and back: float samples are
// taken as they are; integer samples are levels, an offset plus a scale times the value.
#pragma once

#include <cstdint>
#include <cstring>

#include "lane_packing.h"
#include "pixel_lanes.h"

namespace vxfx_service {

enum class SampleType { kFloat32, kUnsigned16, kUnsigned8 };

constexpr int64_t BytesPerPixel(SampleType type) {
  return type == SampleType::kFloat32 ? 16 : type == SampleType::kUnsigned16 ? 8 : 4;
}

// level = offset + scale * value, per sample in memory order, and the largest level.
struct IntegerLevels {
  Lanes offset;
  Lanes scale;
  float maximum;
};

// RGB is full range. YUV is studio range with the chroma centred, stored V, U, Y, A; 16-bit
// levels are the 8-bit levels times 256. Alpha is full range everywhere.
constexpr IntegerLevels LevelsOf(SampleType type, bool yuv) {
  if (type == SampleType::kUnsigned8) {
    return yuv ? IntegerLevels{Lanes{128, 128, 16, 0}, Lanes{224, 224, 219, 255}, 255}
               : IntegerLevels{Lanes{0, 0, 0, 0}, Lanes{255, 255, 255, 255}, 255};
  }
  return yuv ? IntegerLevels{Lanes{32768, 32768, 4096, 0}, Lanes{57344, 57344, 56064, 65535}, 65535}
             : IntegerLevels{Lanes{0, 0, 0, 0}, Lanes{65535, 65535, 65535, 65535}, 65535};
}

template <SampleType Type, bool Yuv>
struct SampleCodec {
  static constexpr int64_t kBytes = BytesPerPixel(Type);

  // A true division rather than a reciprocal: every level lands on the nearest float, so studio
  // white is exactly 1 and the chroma centre exactly 0.
  static void LoadQuad(const unsigned char* pixels, PixelQuad& q) {
    constexpr IntegerLevels levels = LevelsOf(Type, Yuv);
    if constexpr (Type == SampleType::kUnsigned8) {
      WidenQuad8(pixels, q);
    } else {
      WidenQuad16(pixels, q);
    }
    ForEachPixel(q, [&](Lanes& pixel) { pixel = (pixel - levels.offset) / levels.scale; });
  }

  // Clamps to 0..maximum, NaN failing the first comparison and becoming 0, then rounds to the
  // nearest integer, ties to even: adding and taking away 1.5 * 2^23 leaves no bits below the
  // unit, and the float addition rounds to nearest.
  static void StoreQuad(unsigned char* pixels, PixelQuad& q) {
    constexpr IntegerLevels levels = LevelsOf(Type, Yuv);
    constexpr Lanes kZero = {0, 0, 0, 0};
    constexpr Lanes kMaximum = {levels.maximum, levels.maximum, levels.maximum, levels.maximum};
    constexpr float kRounder = 12582912.0f;
    ForEachPixel(q, [&](Lanes& pixel) {
      Lanes level = levels.offset + levels.scale * pixel;
      level = level > kZero ? level : kZero;
      level = level < kMaximum ? level : kMaximum;
      pixel = (level + kRounder) - kRounder;
    });
    if constexpr (Type == SampleType::kUnsigned8) {
      NarrowQuad8(q, pixels);
    } else {
      NarrowQuad16(q, pixels);
    }
  }
};

// Float formats are never clamped: what the arithmetic gives, NaN and infinities included, is kept.
template <bool Yuv>
struct SampleCodec<SampleType::kFloat32, Yuv> {
  static constexpr int64_t kBytes = BytesPerPixel(SampleType::kFloat32);

  static void LoadQuad(const unsigned char* pixels, PixelQuad& q) {
    std::memcpy(q.pixel, pixels, sizeof q.pixel);
  }

  static void StoreQuad(unsigned char* pixels, PixelQuad& q) {
    std::memcpy(pixels, q.pixel, sizeof q.pixel);
  }
};

}  // namespace vxfx_service
