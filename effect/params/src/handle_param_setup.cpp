// Parameter set-up: defining the effect's 73 parameters with the host, named through the
// registered string table.
#include "params/handle_param_setup.h"

#include <vxfx/vxfx_suites.h>

#include <cstring>
#include <new>
#include <string>

#include "host_services/global_data.h"
#include "host_services/scoped_host_suite.h"
#include "params/fit_param_name.h"
#include "params/param_index.h"
#include "params/param_table.h"
#include "params/string_index.h"

namespace {

// What every definition of one command needs. The texts are the effect's own copies: the host
// may reuse the buffer of a look-up for the next one.
struct ParamSetup {
  VXInData* in;
  void* stringTable;
  const VXGroupParamSuite1* groups;
  std::string blankName;  // looked up once for the whole command
  std::string name;
  std::string text;  // the label or choices of the parameter being defined
};

// Copies the text at index into destination; may throw std::bad_alloc.
void LookUpText(const ParamSetup& setup, int32_t index, std::string& destination) {
  const char* text = setup.in->lookupString(setup.stringTable, index, 0, 0);
  destination.assign(text != nullptr ? text : "");
}

void LookUpName(const ParamSetup& setup, int32_t index, std::string& destination) {
  LookUpText(setup, index, destination);
  destination.resize(FitParamNameLength(destination));
}

void FillTypeBlock(const ParamEntry& entry, const char* text, VXParamDef& def) {
  switch (entry.type) {
    case VX_PARAM_CHECKBOX:
      def.u.checkbox.value = static_cast<int32_t>(entry.defaultValue);
      def.u.checkbox.dflt = static_cast<int8_t>(entry.defaultValue);
      def.u.checkbox.label = text;
      break;
    case VX_PARAM_POPUP:
      def.u.popup.value = static_cast<int32_t>(entry.defaultValue);
      def.u.popup.numChoices = entry.choiceCount;
      def.u.popup.dflt = static_cast<int16_t>(entry.defaultValue);
      def.u.popup.choices = text;
      break;
    case VX_PARAM_FLOAT_SLIDER:
      def.u.slider.value = entry.defaultValue;
      def.u.slider.validMin = entry.minimum;
      def.u.slider.validMax = entry.maximum;
      def.u.slider.sliderMin = entry.minimum;
      def.u.slider.sliderMax = entry.maximum;
      def.u.slider.dflt = entry.defaultValue;
      def.u.slider.precision = entry.precision;
      def.u.slider.displayFlags = entry.displayFlags;
      def.u.slider.sliderFlags = entry.sliderFlags;
      def.u.slider.dragTolerance = 0.05f;
      def.u.slider.reservedFlag = 0;
      def.u.slider.valueScale = 1.0f;
      break;
    default:
      break;
  }
}

// Defines one parameter, then gives a group start its kind. May throw std::bad_alloc.
VXErr AddParam(ParamSetup& setup, const ParamEntry& entry) {
  // Every byte starts at zero, the union's other members and the slider's reserved bytes too.
  VXParamDef def;
  std::memset(&def, 0, sizeof def);
  const std::string* name = nullptr;
  if (entry.nameString == kStrSpaceLabelText) {
    name = &setup.blankName;
  } else if (entry.nameString != kNoString) {
    LookUpName(setup, entry.nameString, setup.name);
    name = &setup.name;
  }
  const char* text = nullptr;
  if (entry.textString != kNoString) {
    LookUpText(setup, entry.textString, setup.text);
    text = setup.text.c_str();
  }

  def.uniqueId = entry.id;
  def.uiFlags = entry.uiFlags;
  def.type = entry.type;
  def.paramFlags = entry.paramFlags;
  FillTypeBlock(entry, text, def);
  if (name != nullptr) setup.in->utils->stringCopy(def.name, name->c_str());

  const VXErr added = setup.in->addParam(setup.in->effectRef, -1, &def);
  if (added != VX_ERR_NONE) return added;
  if (entry.type == VX_PARAM_GROUP_START && entry.groupKind != 0) {
    return setup.groups->setGroupKind(setup.in->effectRef, -1, entry.groupKind);
  }
  return VX_ERR_NONE;
}

// Every parameter in order, the curve points X before Y. May throw std::bad_alloc.
VXErr AddParams(ParamSetup& setup) {
  LookUpName(setup, kStrSpaceLabelText, setup.blankName);
  for (const ParamEntry& entry : kParamsBeforeCurve) {
    if (const VXErr result = AddParam(setup, entry); result != VX_ERR_NONE) return result;
  }
  for (int32_t k = 1; k <= kCurvePointCount; ++k) {
    for (bool isY : {false, true}) {
      if (const VXErr result = AddParam(setup, CurvePointParam(k, isY)); result != VX_ERR_NONE) {
        return result;
      }
    }
  }
  for (const ParamEntry& entry : kParamsAfterCurve) {
    if (const VXErr result = AddParam(setup, entry); result != VX_ERR_NONE) return result;
  }
  return VX_ERR_NONE;
}

}  // namespace

VXErr HandleParamSetup(VXInData* in, VXOutData* out, VXParam**, VXFrame*) {
  // Every name comes through the string table that global set-up kept; without it there is
  // nothing to look names up in.
  const GlobalData* global = GlobalDataOf(in->globalData);
  if (global == nullptr) return VX_ERR_OUT_OF_MEMORY;

  // Released when the command returns; its result is not reported, as the parameters are
  // defined either way.
  const ScopedHostSuite suite(in, out, VX_GROUP_PARAM_SUITE_NAME, VX_GROUP_PARAM_SUITE_VERSION);
  if (!suite.held()) return suite.acquired();

  VXErr result = VX_ERR_NONE;
  try {
    ParamSetup setup{in, global->stringTable, suite.get<VXGroupParamSuite1>(), {}, {}, {}};
    result = AddParams(setup);
  } catch (const std::bad_alloc&) {
    result = VX_ERR_OUT_OF_MEMORY;
  }
  if (result == VX_ERR_NONE) out->numParams = kParamCount;
  return result;
}
