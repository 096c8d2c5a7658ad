// The split view's extent and copy rectangle.
#include "render/split_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "params/param_index.h"
#include "render/param_values.h"

namespace {

// Works out which part of the frames the split covers and which rectangle of the output is left
// over. ComputeSplitView starts from the full sizes, truncates the percentage to an integer and
// shortens one axis through SplitExtent. With the checkbox off or an unknown layout, the full
// sizes stand and copyRest stays false.
constexpr int32_t kLayoutHorizontal = 1;
constexpr int32_t kLayoutVertical = 2;

// (percent × extent) / 100 truncated toward zero, limited to 0..extent. The product is taken in
// 64 bits so that no percentage can wrap it.
int32_t SplitExtent(int32_t percent, int32_t extent) {
  // 33 percent of 1080 is 35640 / 100, which gives 356.
  const int64_t split = static_cast<int64_t>(percent) * static_cast<int64_t>(extent) / 100;
  // A negative extent counts as 0, because std::clamp needs its upper bound no lower than its
  // lower one.
  return static_cast<int32_t>(std::clamp<int64_t>(split, 0, std::max(extent, 0)));
}

}  // namespace

int32_t TruncateToInt32(double value) {
  // NaN would pass both range checks below, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

SplitView ComputeSplitView(VXParam* const* params, const VXFrame& input, const VXFrame& output) {
  SplitView view{input.width, input.height, output.width, output.height, false, VXRect{}};
  if (!CheckboxIsOn(params, kParamShowSplitView)) return view;
  const int32_t percent = TruncateToInt32(SliderValueDouble(params, kParamSplitViewPercent));
  switch (PopupValue(params, kParamSplitViewLayout)) {
    case kLayoutHorizontal: {
      const int32_t h = SplitExtent(percent, input.height);
      view.sourceHeight = h;
      // The split is measured on the input, so a shorter output limits it here.
      view.destinationHeight = std::min(h, output.height);
      view.copyRest = true;
      view.copyRect = VXRect{0, h, output.width, output.height};
      break;
    }
    case kLayoutVertical: {
      const int32_t w = SplitExtent(percent, input.width);
      view.sourceWidth = w;
      view.destinationWidth = std::min(w, output.width);
      view.copyRest = true;
      view.copyRect = VXRect{w, 0, output.width, output.height};
      break;
    }
    default:
      break;
  }
  return view;
}
