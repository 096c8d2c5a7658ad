// Shared fixtures for the renderer's unit tests: working-format frames and the settings they are
// rendered with, built with the shared settings builder.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "renderer/pixel_format.h"
#include "renderer/render_settings.h"
#include "settings_builder.h"

// A curve that lifts the mid-tones well away from the identity.
inline CurvePoints LiftCurve() {
  return CurveThrough({{0.0f, 0.0f}, {128.0f, 200.0f}, {255.0f, 255.0f}});
}

// Selects luma from 0.5 upwards with a ramp from 0.25: part of a grey ramp is selected.
inline QualifierSettings LumaQualifier() {
  return QualifierBuilder().Luma({0.25f, 0.5f, 1.0f, 0.0f});
}

// A packed working-format frame.
struct WorkingFrame {
  WorkingFrame(int32_t w, int32_t h) : width(w), height(h), samples(size_t(w) * h * 4, 0.0f) {}
  float* Pixel(int32_t x, int32_t y) { return &samples[(size_t(y) * width + x) * 4]; }
  int32_t rowBytes() const { return width * 16; }
  int32_t width;
  int32_t height;
  std::vector<float> samples;
};

// A frame with varied colours: a luma ramp across, chroma varying down, alpha varying too.
inline WorkingFrame ColourfulFrame(int32_t w, int32_t h) {
  WorkingFrame f(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      float* p = f.Pixel(x, y);
      p[0] = 0.3f * float(y) / float(h) - 0.15f;             // V
      p[1] = 0.2f - 0.35f * float((x + y) % 7) / 7.0f;       // U
      p[2] = w > 1 ? float(x) / float(w - 1) : 0.5f;         // Y
      p[3] = 0.25f + 0.75f * float((x * 3 + y) % 5) / 4.0f;  // A
    }
  }
  return f;
}

inline uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
