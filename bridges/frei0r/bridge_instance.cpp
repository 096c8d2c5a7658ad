// Instance creation and its parameter values, mapped onto the effect's on every set.
#include "bridge_instance.h"

#include <hostkit/frame.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "frei0r_api.h"
#include "param_mapping.h"

namespace lumacurve::frei0r {
namespace {

// Gives the frei0r-side value a new instance starts with, so a get before any set already answers
// the effect's default. It runs the mapping backwards: checkboxes and sliders come out as unit
// values, while a popup keeps its 1-based number.
double DefaultFrei0rValue(const BridgeParam& param) {
  switch (param.kind) {
    case BridgeParamKind::Checkbox:
      return CheckboxValueFromUnit(param.effectDefault);
    case BridgeParamKind::Popup: {
      // At least one number is accepted even when the choice list is empty. With three choices a
      // default of 2.7 floors to 2, while 0.4 and 4 both fall outside 1..3 and become 1, as does
      // NaN, which fails both comparisons.
      const double last = static_cast<double>(std::max<size_t>(param.choiceTexts.size(), 1));
      const double number = std::floor(param.effectDefault);
      return number >= 1.0 && number <= last ? number : 1.0;
    }
    case BridgeParamKind::Slider:
      break;
  }
  return UnitFromSliderValue(param, param.effectDefault);
}

// Null for an index outside the table. An index that passes also fits frei0rValues, because
// MakeBridgeInstance stores one value per table entry.
const BridgeParam* ParamAt(const BridgeInstance& instance, int index) {
  if (index < 0 || static_cast<size_t>(index) >= instance.params->size()) return nullptr;
  return &(*instance.params)[static_cast<size_t>(index)];
}

// The new frei0r value and its effect value, or false when the input is to be ignored.
bool MapValue(const BridgeParam& param, const void* value, double& frei0rValue,
              double& effectValue) {
  // A string parameter arrives as a pointer to the text pointer, hence the extra dereference.
  if (param.kind == BridgeParamKind::Popup) {
    const char* text = *static_cast<const f0r_param_string*>(value);
    if (text == nullptr) return false;
    const std::optional<int32_t> choice = ChoiceFromText(param, text);
    if (!choice) return false;
    // Popups have no 0..1 scale here: both sides hold the same 1-based number.
    frei0rValue = effectValue = *choice;
    return true;
  }
  const std::optional<double> unit = ClampUnit(*static_cast<const f0r_param_double*>(value));
  if (!unit) return false;
  // The held value is what a later get returns. A checkbox set to 0.7 reads back 0.7, although the
  // effect receives the checkbox value made from it.
  frei0rValue = *unit;
  effectValue = param.kind == BridgeParamKind::Checkbox ? CheckboxValueFromUnit(*unit)
                                                        : SliderValueFromUnit(param, *unit);
  return true;
}

}  // namespace

void CheckInstanceSize(unsigned width, unsigned height) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (width == 0 || height == 0) {
    throw std::invalid_argument("frame: " + size + " holds no pixels");
  }
  hostkit::CheckFramePixels(width, height, hostkit::MaxFramePixels());
  // Each BGRA row must fit the effect's int32 row pitch, and the height its int32 height, however
  // far LUMACURVE_MAX_PIXELS was raised.
  constexpr unsigned kMaxSide = std::numeric_limits<int32_t>::max();
  // Dividing the limit avoids multiplying the width, which could wrap in unsigned arithmetic. The
  // widest row is 2147483647 / 4 = 536870911 pixels, or 2147483644 bytes.
  if (width > kMaxSide / 4 || height > kMaxSide) {
    throw std::length_error("frame: " + size + " has a side too long for a 32-bit row pitch");
  }
}

// The instance keeps the address of params, not a copy, so the table has to outlive it.
std::unique_ptr<BridgeInstance> MakeBridgeInstance(std::shared_ptr<const EffectSession> session,
                                                   const BridgeParamTable& params, unsigned width,
                                                   unsigned height) {
  CheckInstanceSize(width, height);
  auto instance = std::make_unique<BridgeInstance>();
  instance->width = static_cast<int32_t>(width);
  instance->height = static_cast<int32_t>(height);
  instance->params = &params;
  for (const BridgeParam& param : params)
    instance->frei0rValues.push_back(DefaultFrei0rValue(param));
  // The defaults are copied before the move on the next line leaves session null.
  if (session) instance->effectValues = session->defaults;
  instance->session = std::move(session);
  return instance;
}

void SetBridgeParam(BridgeInstance& instance, int index, const void* value) {
  const BridgeParam* param = ParamAt(instance, index);
  if (param == nullptr || value == nullptr) return;
  double frei0rValue = 0.0;
  double effectValue = 0.0;
  if (!MapValue(*param, value, frei0rValue, effectValue)) return;
  // The mapping is finished before the lock is taken, and both vectors change under the same lock,
  // so a reader holding it sees matching values.
  const std::lock_guard lock(instance.mutex);
  instance.frei0rValues[static_cast<size_t>(index)] = frei0rValue;
  // The effect's index can differ from the frei0r index, since groups have no frei0r entry. When
  // it lies outside effectValues, as a negative one does after the cast, only the frei0r value is
  // kept.
  const auto effectIndex = static_cast<size_t>(param->effectIndex);
  if (effectIndex < instance.effectValues.values.size()) {
    instance.effectValues.values[effectIndex] = effectValue;
  }
}

void GetBridgeParam(const BridgeInstance& instance, int index, void* value) {
  const BridgeParam* param = ParamAt(instance, index);
  if (param == nullptr || value == nullptr) return;
  const std::lock_guard lock(instance.mutex);
  const double frei0rValue = instance.frei0rValues[static_cast<size_t>(index)];
  if (param->kind == BridgeParamKind::Popup) {
    static constexpr char kNoChoice[] = "";
    // Number 2 picks choiceTexts[1]. Number 1 with an empty list answers the static empty text,
    // which outlives this call.
    const auto number = static_cast<size_t>(frei0rValue);
    const char* text = number >= 1 && number <= param->choiceTexts.size()
                           ? param->choiceTexts[number - 1].c_str()
                           : kNoChoice;
    // The text lives in the module's table, which no host writes through; frei0r's type for it
    // is simply not const.
    *static_cast<f0r_param_string*>(value) = const_cast<char*>(text);
    return;
  }
  *static_cast<f0r_param_double*>(value) = frei0rValue;
}

}  // namespace lumacurve::frei0r
