// Shared fixtures for the renderer's unit tests: settings records and working-format frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "renderer/pixel_format.h"
#include "renderer/render_settings.h"

// Control points in curve units; unused points stay (0, 0).
struct CurvePoints {
  float x[16] = {};
  float y[16] = {};
};

inline CurvePoints IdentityCurve() {
  CurvePoints c;
  c.x[1] = 255.0f;
  c.y[1] = 255.0f;
  return c;
}

// A curve that lifts the mid-tones well away from the identity.
inline CurvePoints LiftCurve() {
  CurvePoints c;
  c.x[1] = 128.0f;
  c.y[1] = 200.0f;
  c.x[2] = 255.0f;
  c.y[2] = 255.0f;
  return c;
}

// Every channel full, no inversion, no edge thinning: the mask is 1 everywhere.
inline QualifierSettings FullQualifier() {
  QualifierSettings q{};
  q.satEndThreshold = 1.0f;
  q.lumaEndThreshold = 1.0f;
  q.invertMode = 1;
  q.hueFullRange = 1;
  return q;
}

// Selects luma from 0.5 upwards with a ramp from 0.25: part of a grey ramp is selected.
inline QualifierSettings LumaQualifier() {
  QualifierSettings q = FullQualifier();
  q.lumaStartThreshold = 0.5f;
  q.lumaStartSoftness = 0.25f;
  return q;
}

inline RenderSettings MakeSettings(const CurvePoints& curve, int32_t outputMode,
                                   const QualifierSettings& qualifier) {
  RenderSettings s{};
  s.outputMode = outputMode;
  s.curveX = curve.x;
  s.curveY = curve.y;
  s.pointCount = 16;
  s.qualifier = qualifier;
  return s;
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
