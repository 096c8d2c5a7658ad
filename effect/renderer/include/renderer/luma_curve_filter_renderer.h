// The effect's renderer: the frame pipeline and the luma curve, working only on their arguments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "renderer/filter_renderer.h"
#include "renderer/frame_view.h"
#include "renderer/render_settings.h"

class LumaCurveFilterRenderer : public VXFilter::FilterRenderer {
 public:
  LumaCurveFilterRenderer();
  ~LumaCurveFilterRenderer() override;
  // Reports the first six codes of its list.
  int32_t GetPixelFormats(const PixelFormat** formats) const override;
  int32_t GetClassFlag() const override;
  // Renders source into destination over the overlap of the two frames' sizes.
  virtual void Render(const FrameView& source, const FrameView& destination,
                      const RenderSettings* settings);

  // The frame pipeline: mask, optional soften pass, curve, output mode, row by row.
  void ProcessFrame(const void* sourcePixels, int32_t sourceRowBytes, PixelFormat sourceFormat,
                    void* destinationPixels, int32_t destinationRowBytes,
                    PixelFormat destinationFormat, int32_t width, int32_t height,
                    const RenderSettings* settings);

  // The luma curve: a natural cubic spline through the used control points.
  bool CountCurvePoints(const RenderSettings* settings, int32_t* usedPointCount) const;
  bool PrepareCurveSpline(const float* curveX, const float* curveY, size_t usedPointCount,
                          float* secondDerivatives) const;
  float EvaluateCurve(const float* curveX, const float* curveY, const float* secondDerivatives,
                      size_t usedPointCount, float value) const;
  bool InterpolateCurveSpline(const float* curveX, const float* curveY,
                              const float* secondDerivatives, size_t usedPointCount, float value,
                              float* result) const;

 private:
  PixelFormat pixelFormats_[8];
};
