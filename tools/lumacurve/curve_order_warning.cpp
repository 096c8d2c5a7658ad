// Checking the order of the curve points in use.
#include "curve_order_warning.h"

#include <charconv>

namespace lumacurve {
namespace {

// Finds the first pair of neighbouring points in use whose X does not rise and describes it in one
// sentence. WarnAboutCurveOrder drops the trailing (0, 0) points through UsedCurvePoints before
// asking, and writes nothing when the curve climbs throughout.
std::string FloatText(float value) {
  char text[32];
  // to_chars gives the shortest text that reads back as the same float and writes no terminator,
  // so the string ends at result.ptr.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::optional<std::string> CurveOrderWarning(const std::vector<CurvePoint>& usedPoints) {
  for (size_t i = 1; i < usedPoints.size(); ++i) {
    const CurvePoint& before = usedPoints[i - 1];
    const CurvePoint& point = usedPoints[i];
    // Written as "not below" so that a NaN X counts as out of order too.
    if (before.x < point.x) continue;
    const std::string pair =
        "curve points " + std::to_string(before.number) + " and " + std::to_string(point.number);
    const std::string what = before.x == point.x
                                 ? pair + " share X " + FloatText(point.x)
                                 : pair + " are out of X order (X " + FloatText(before.x) +
                                       " then " + FloatText(point.x) + ")";
    // DrawCurvePanel shows only what precedes the first semicolon, so the pair and its X values
    // must stay ahead of it.
    return what +
           "; points are used in parameter order, so the curve steps there (give each point a "
           "greater X than the one before, and put unused points at 0,0 after the last)";
  }
  return std::nullopt;
}

void WarnAboutCurveOrder(const hostkit::ParamValues& values, std::ostream& out) {
  if (const std::optional<std::string> warning = CurveOrderWarning(UsedCurvePoints(values))) {
    out << "lumacurve: warning: " << *warning << '\n';
  }
}

}  // namespace lumacurve
