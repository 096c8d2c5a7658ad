// Parameter values into RenderSettings: control points in curve units, output mode, qualifier.
#include "render/render_settings_from_params.h"

#include "render/param_values.h"
#include "render/qualifier_settings_from_params.h"

// Copies the control points into the caller's two arrays and returns settings that point at them,
// so both arrays must outlive every use of the result.
RenderSettings RenderSettingsFromParams(VXParam* const* params, const VXInData& in,
                                        float (&curveX)[kCurvePointCount],
                                        float (&curveY)[kCurvePointCount]) {
  // Points are numbered from 1 and array slots from 0: point 1 lands in slot 0.
  for (int32_t k = 1; k <= kCurvePointCount; ++k) {
    curveX[k - 1] = SliderValue(params, CurvePointXIndex(k));
    curveY[k - 1] = SliderValue(params, CurvePointYIndex(k));
  }
  RenderSettings settings{};
  // A ticked mask checkbox overrides the view mode.
  settings.outputMode =
      CheckboxIsOn(params, kParamShowMask) ? kOutputModeMask : PopupValue(params, kParamViewMode);
  settings.curveX = curveX;
  settings.curveY = curveY;
  settings.pointCount = kCurvePointCount;
  settings.qualifier =
      QualifierSettingsFromParams(params, in.downsampleX, in.downsampleY, in.pixelAspectRatio);
  return settings;
}
