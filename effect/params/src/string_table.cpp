// The localized string table: every text the effect shows, as "<prefix><key>=<default text>".
#include "params/string_table.h"

#include "params/string_index.h"

// Builds one table entry by joining adjacent literals, so key and text must both be string
// literals, not variables. With key "kStrInvert" and text "Invert" the entry ends in
// "kStrInvert=Invert". The three words after it start at zero.
#define LUMACURVE_STRING(key, text)                                \
  {                                                                \
    "$$$/Velunarix/VXFilters/LumaCurve/" key "=" text, { 0, 0, 0 } \
  }
// Expands to two entries, X before Y, as CurvePointXString and CurvePointYString expect: n = 3
// fills indices 11 and 12. #n turns the argument into text as written, so it must be a plain
// number. The caller supplies the comma after the second entry.
#define LUMACURVE_POINT_STRINGS(n)                                            \
  LUMACURVE_STRING("kStrLumaCurvePoint" #n "X", "Point " #n " X Luma Curve"), \
      LUMACURVE_STRING("kStrLumaCurvePoint" #n "Y", "Point " #n " Y Luma Curve")

namespace {

// Writable on purpose: the three words after each text are the host's cache.
VXStringEntry gStringEntries[] = {
    LUMACURVE_STRING("0000",
                     "LumaCurve...^nReshapes luma through a tone curve within a secondary "
                     "color selection."),
    LUMACURVE_STRING("kStrShowSplitView", "Show Split View"),
    LUMACURVE_STRING("kStrSplitViewLayout", "Layout"),
    LUMACURVE_STRING("kStrSplitViewLayoutChoices", "Horizontal|Vertical"),
    LUMACURVE_STRING("kStrSplitViewPercent", "Split View Percent"),
    LUMACURVE_STRING("kStrViewMode", "Output"),
    LUMACURVE_STRING("kStrViewModeChoices", "Composite|Luma"),
    LUMACURVE_POINT_STRINGS(1),
    LUMACURVE_POINT_STRINGS(2),
    LUMACURVE_POINT_STRINGS(3),
    LUMACURVE_POINT_STRINGS(4),
    LUMACURVE_POINT_STRINGS(5),
    LUMACURVE_POINT_STRINGS(6),
    LUMACURVE_POINT_STRINGS(7),
    LUMACURVE_POINT_STRINGS(8),
    LUMACURVE_POINT_STRINGS(9),
    LUMACURVE_POINT_STRINGS(10),
    LUMACURVE_POINT_STRINGS(11),
    LUMACURVE_POINT_STRINGS(12),
    LUMACURVE_POINT_STRINGS(13),
    LUMACURVE_POINT_STRINGS(14),
    LUMACURVE_POINT_STRINGS(15),
    LUMACURVE_POINT_STRINGS(16),
    LUMACURVE_STRING("kStrLumaCurveGroup", "Luma Curve"),
    LUMACURVE_STRING("kStrLumaCurveSecondaryColorCorrection", "Secondary Color Correction"),
    LUMACURVE_STRING("kStrLumaCurveCenter", "Center"),
    LUMACURVE_STRING("kStrLumaCurveHue", "Hue"),
    LUMACURVE_STRING("kStrLumaCurveSaturation", "Saturation"),
    LUMACURVE_STRING("kStrLumaCurveLuma", "Luma"),
    LUMACURVE_STRING("kStrLumaCurveStartThreshold", "Start Threshold"),
    LUMACURVE_STRING("kStrLumaCurveStartSoftness", "Start Softness"),
    LUMACURVE_STRING("kStrLumaCurveEndThreshold", "End Threshold"),
    LUMACURVE_STRING("kStrLumaCurveEndSoftness", "End Softness"),
    LUMACURVE_STRING("kStrLumaCurveSoften", "Soften"),
    LUMACURVE_STRING("kStrLumaCurveEdgeThinning", "Edge Thinning"),
    LUMACURVE_STRING("kStrSpaceLabelText", " "),
    LUMACURVE_STRING("kShowMask", "Show Mask"),
    LUMACURVE_STRING("kStrInvert", "Invert"),
    LUMACURVE_STRING("kStrInvertChoices", "None|Invert Limit Color|Invert Mask"),
    {nullptr, {~uint64_t{0}, ~uint64_t{0}, 0}},
};
// An entry's position is its index in string_index.h. This catches a missing or extra entry, but
// not two swapped ones: exchanging "Soften" and "Edge Thinning" would still compile and mislabel
// sliders 68 and 69.
static_assert(sizeof gStringEntries / sizeof gStringEntries[0] == kStringCount + 1,
              "55 texts and the terminator");

// The descriptor is constant, but the entries it points to stay writable. Its count is 56, as it
// includes the terminator.
const VXStringTableDescriptor kDescriptor = {"FX", kStringCount + 1, gStringEntries, 0};

}  // namespace

// A const at namespace scope is local to its source file by default; the extern declaration in the
// included header makes this pointer visible to global set-up.
const VXStringTableDescriptor* const kStringTableDescriptor = &kDescriptor;
