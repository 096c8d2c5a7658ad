// The effect's parameters: identifiers, types, texts, ranges, defaults, flags and group kinds.
#include "params/param_table.h"

#include <vxfx/vxfx_params.h>

#include "params/param_index.h"
#include "params/string_index.h"

namespace {

// Flag values are the host's to interpret; the effect only hands them over.
constexpr ParamEntry GroupStart(int32_t id, int32_t name, int32_t paramFlags = 0,
                                int32_t kind = 0) {
  // A kind of 0 makes AddParam skip setGroupKind, so id 39 is only added, while id 5 with kind 15
  // gets the second call.
  return {.id = id,
          .type = VX_PARAM_GROUP_START,
          .nameString = name,
          .paramFlags = paramFlags,
          .groupKind = kind};
}

// Ends must mirror the starts, innermost first: 50 closes 44, then 51 closes 43.
constexpr ParamEntry GroupEnd(int32_t id) { return {.id = id, .type = VX_PARAM_GROUP_END}; }

// Sliders that need uiFlags, displayFlags or sliderFlags, such as ids 4 and 45, are written out in
// full instead.
constexpr ParamEntry Slider(int32_t id, int32_t name, float minimum, float maximum,
                            float defaultValue, int16_t precision, int32_t paramFlags = 0) {
  // Designated initializers must follow the order in which ParamEntry declares its fields.
  // FillTypeBlock uses minimum and maximum for both the valid range and the slider range.
  return {.id = id,
          .type = VX_PARAM_FLOAT_SLIDER,
          .nameString = name,
          .defaultValue = defaultValue,
          .minimum = minimum,
          .maximum = maximum,
          .precision = precision,
          .paramFlags = paramFlags};
}

// One qualifier channel's thresholds and softnesses, ranges in percent.
constexpr ParamEntry Threshold(int32_t id, int32_t name, float defaultValue,
                               int32_t paramFlags = 0) {
  // The defaults passed below, start 0 and end 100 with softness 0, span the full range.
  return Slider(id, name, 0, 100, defaultValue, 2, paramFlags);
}

}  // namespace

// AddParams adds these first, so position sets the host's index: the first entry gets 1, the last
// 5. A popup's choiceCount must match its text, as 2 does for "Composite|Luma". The group opened
// last stays open across the curve points until GroupEnd(38).
const std::array<ParamEntry, 5> kParamsBeforeCurve = {{
    {.id = 1,
     .type = VX_PARAM_POPUP,
     .nameString = kStrViewMode,
     .textString = kStrViewModeChoices,
     .choiceCount = 2,
     .defaultValue = 1,
     .paramFlags = 0x2},
    {.id = 2,
     .type = VX_PARAM_CHECKBOX,
     .nameString = kStrSpaceLabelText,
     .textString = kStrShowSplitView,
     .defaultValue = 0,
     .paramFlags = 0x2},
    {.id = 3,
     .type = VX_PARAM_POPUP,
     .nameString = kStrSplitViewLayout,
     .textString = kStrSplitViewLayoutChoices,
     .choiceCount = 2,
     .defaultValue = 1},
    {.id = 4,
     .type = VX_PARAM_FLOAT_SLIDER,
     .nameString = kStrSplitViewPercent,
     .defaultValue = 50,
     .minimum = 0,
     .maximum = 100,
     .precision = 2,
     .displayFlags = 1,
     .sliderFlags = 1},
    GroupStart(5, kStrLumaCurveGroup, 0x20, 15),
}};

// Ids and indices part here: the entry at offset n gets index 38 + n, so id 73 at offset 3 has
// index 41 and id 41 has index 42. Inserting or moving an entry shifts the indices after it, but
// not the ids. Ends 71 and 72 close groups 40 and 39.
const std::array<ParamEntry, 36> kParamsAfterCurve = {{
    GroupEnd(38),
    GroupStart(39, kStrLumaCurveSecondaryColorCorrection),
    GroupStart(40, kStrSpaceLabelText, 0x20, 20),
    {.id = 73,
     .type = VX_PARAM_CHECKBOX,
     .nameString = kStrSpaceLabelText,
     .textString = kShowMask,
     .defaultValue = 0,
     .paramFlags = 0x2},
    GroupStart(41, kStrLumaCurveCenter, 0x20, 16),
    GroupEnd(42),
    GroupStart(43, kStrLumaCurveHue),
    GroupStart(44, kStrLumaCurveHue, 0x20, 17),
    {.id = 45,
     .type = VX_PARAM_FLOAT_SLIDER,
     .nameString = kStrSpaceLabelText,
     .defaultValue = 0.5f,
     .minimum = 0,
     .maximum = 1,
     .precision = 5,
     .uiFlags = 0x200,
     .paramFlags = 0x2},
    Threshold(46, kStrLumaCurveStartThreshold, 0, 0x2),
    Threshold(47, kStrLumaCurveStartSoftness, 0),
    Threshold(48, kStrLumaCurveEndThreshold, 100, 0x2),
    Threshold(49, kStrLumaCurveEndSoftness, 0),
    GroupEnd(50),
    GroupEnd(51),
    GroupStart(52, kStrLumaCurveSaturation),
    GroupStart(53, kStrLumaCurveSaturation, 0x20, 18),
    Threshold(54, kStrLumaCurveStartThreshold, 0),
    Threshold(55, kStrLumaCurveStartSoftness, 0),
    Threshold(56, kStrLumaCurveEndThreshold, 100),
    Threshold(57, kStrLumaCurveEndSoftness, 0),
    GroupEnd(58),
    GroupEnd(59),
    GroupStart(60, kStrLumaCurveLuma),
    GroupStart(61, kStrLumaCurveLuma, 0x20, 19),
    Threshold(62, kStrLumaCurveStartThreshold, 0),
    Threshold(63, kStrLumaCurveStartSoftness, 0),
    Threshold(64, kStrLumaCurveEndThreshold, 100),
    Threshold(65, kStrLumaCurveEndSoftness, 0),
    GroupEnd(66),
    GroupEnd(67),
    Slider(68, kStrLumaCurveSoften, 0, 50, 0, 2),
    Slider(69, kStrLumaCurveEdgeThinning, -100, 100, 0, 2),
    {.id = 74,
     .type = VX_PARAM_POPUP,
     .nameString = kStrInvert,
     .textString = kStrInvertChoices,
     .choiceCount = 3,
     .defaultValue = 1,
     .paramFlags = 0x2},
    GroupEnd(71),
    GroupEnd(72),
}};

// 5 + 2 * 16 + 36 + 1 = 74, the count HandleParamSetup reports to the host. Ids and order are not
// checked here.
static_assert(kParamsBeforeCurve.size() + 2 * kCurvePointCount + kParamsAfterCurve.size() + 1 ==
                  kParamCount,
              "the input layer and 73 parameters");

// k must be 1 to 16: k = 0 would give X the id 4, already taken by the split view percentage.
ParamEntry CurvePointParam(int32_t k, bool isY) {
  // Point 2 starts at the top right; every other point starts at the origin.
  const float defaultValue = k == 2 ? 255.0f : 0.0f;
  // The index doubles as the id: k = 3 gives 10 for X and 11 for Y.
  const int32_t index = isY ? CurvePointYIndex(k) : CurvePointXIndex(k);
  // The string index is one above the id: for k = 3, X has id 10 and string 11.
  return {.id = index,
          .type = VX_PARAM_FLOAT_SLIDER,
          .nameString = isY ? CurvePointYString(k) : CurvePointXString(k),
          .defaultValue = defaultValue,
          .minimum = 0,
          .maximum = 255,
          .precision = 0,
          .uiFlags = 0x200};
}
