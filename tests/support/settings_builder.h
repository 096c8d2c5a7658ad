// Settings records for tests and benchmarks: qualifier settings built range by range from "every
// pixel selected", control points, and render settings pointing at them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "qualifier/qualifier_settings.h"
#include "renderer/render_settings.h"

// One channel's range: outer start = start - startSoftness, outer end = end + endSoftness.
struct QualifierRange {
  float startSoftness;
  float start;
  float end;
  float endSoftness;
};

// Starts from every range full, hue left out, no inversion and no edge thinning (variant 56, a
// mask of 1 everywhere); each call limits one channel or turns one mode on.
class QualifierBuilder {
 public:
  QualifierBuilder() {
    settings_.satEndThreshold = 1.0f;
    settings_.lumaEndThreshold = 1.0f;
    settings_.hueFullRange = 1;
    settings_.invertMode = kInvertNone;
  }

  // Thresholds already shifted by the hue centre, as the render command hands them over.
  QualifierBuilder& Hue(QualifierRange r) {
    settings_.hueStartSoftness = r.startSoftness;
    settings_.hueStartThreshold = r.start;
    settings_.hueEndThreshold = r.end;
    settings_.hueEndSoftness = r.endSoftness;
    settings_.hueFullRange = 0;
    return *this;
  }
  QualifierBuilder& Saturation(QualifierRange r) {
    settings_.satStartSoftness = r.startSoftness;
    settings_.satStartThreshold = r.start;
    settings_.satEndThreshold = r.end;
    settings_.satEndSoftness = r.endSoftness;
    return *this;
  }
  QualifierBuilder& Luma(QualifierRange r) {
    settings_.lumaStartSoftness = r.startSoftness;
    settings_.lumaStartThreshold = r.start;
    settings_.lumaEndThreshold = r.end;
    settings_.lumaEndSoftness = r.endSoftness;
    return *this;
  }
  QualifierBuilder& HueFullRange(bool full) {
    settings_.hueFullRange = full ? 1 : 0;
    return *this;
  }
  QualifierBuilder& EdgeThinning(float percent) {
    settings_.edgeThinning = percent;
    return *this;
  }
  QualifierBuilder& Invert(int32_t mode) {
    settings_.invertMode = mode;
    return *this;
  }
  // Soften with square pixels at full resolution: both blur sizes soften × √2, as the render
  // command computes them.
  QualifierBuilder& Soften(float soften, float sigmaX, float sigmaY) {
    settings_.soften = soften;
    settings_.softenSigmaX = sigmaX;
    settings_.softenSigmaY = sigmaY;
    return *this;
  }

  QualifierSettings Build() const { return settings_; }
  operator QualifierSettings() const { return settings_; }

 private:
  QualifierSettings settings_{};
};

// Hue, saturation and luma all limiting with soft edges: every channel and ramp of the kernel is
// exercised (the case the benchmarks call "full").
inline QualifierBuilder LimitingQualifier() {
  return QualifierBuilder()
      .Hue({0.05f, 0.9f, 0.1f, 0.05f})
      .Saturation({0.1f, 0.15f, 0.8f, 0.1f})
      .Luma({0.1f, 0.2f, 0.85f, 0.1f});
}

// Sixteen control points in curve units; points not given stay (0, 0), that is out of use.
struct CurvePoints {
  float x[16] = {};
  float y[16] = {};
};

inline CurvePoints CurveThrough(std::initializer_list<std::pair<float, float>> points) {
  CurvePoints c;
  int i = 0;
  for (const auto& [px, py] : points) {
    if (i == 16) break;
    c.x[i] = px;
    c.y[i] = py;
    ++i;
  }
  return c;
}

inline CurvePoints IdentityCurve() { return CurveThrough({{0.0f, 0.0f}, {255.0f, 255.0f}}); }

// A gentle S-curve through four points.
inline CurvePoints SCurve() {
  return CurveThrough({{0.0f, 0.0f}, {64.0f, 48.0f}, {192.0f, 210.0f}, {255.0f, 255.0f}});
}

// Render settings pointing at curve's arrays: the record is valid while curve lives.
inline RenderSettings MakeRenderSettings(const CurvePoints& curve, int32_t outputMode,
                                         const QualifierSettings& qualifier) {
  RenderSettings s{};
  s.outputMode = outputMode;
  s.curveX = curve.x;
  s.curveY = curve.y;
  s.pointCount = 16;
  s.qualifier = qualifier;
  return s;
}
