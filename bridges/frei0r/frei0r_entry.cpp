// The frei0r entry points of lumacurve.so. Each is a barrier: nothing thrown inside the bridge
// reaches the application, which gets a null instance or an unchanged frame instead.
#include <exception>
#include <memory>
#include <utility>

#include "bridge_instance.h"
#include "frei0r_api.h"
#include "module_state.h"
#include "render_bridge_frame.h"
#include "strict_mode.h"

namespace {

using lumacurve::frei0r::BridgeInstance;

BridgeInstance* AsInstance(f0r_instance_t instance) {
  return static_cast<BridgeInstance*>(instance);
}

}  // namespace

extern "C" {

// 0 makes an application refuse the whole module, which only a strict run wants; otherwise frames
// passing through unchanged keep its pipeline running.
int f0r_init(void) {
  try {
    return lumacurve::frei0r::InitModule() ? 1 : 0;
  } catch (...) {
    return lumacurve::frei0r::StrictMode() ? 0 : 1;
  }
}

void f0r_deinit(void) {
  try {
    lumacurve::frei0r::DeinitModule();
  } catch (...) {
  }
}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
  if (info == nullptr) return;
  info->name = "lumacurve";
  info->author = "Luma Curve";
  info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
  info->color_model = F0R_COLOR_MODEL_BGRA8888;
  info->frei0r_version = FREI0R_MAJOR_VERSION;
  info->major_version = LUMACURVE_VERSION_MAJOR;
  info->minor_version = LUMACURVE_VERSION_MINOR;
  info->explanation =
      "Reshapes luma through a tone curve, limited to a hue, saturation and luma selection";
  info->num_params = 0;
  try {
    info->num_params = static_cast<int>(lumacurve::frei0r::ModuleParams().size());
  } catch (...) {
  }
}

void f0r_get_param_info(f0r_param_info_t* info, int param_index) {
  if (info == nullptr) return;
  try {
    const lumacurve::frei0r::BridgeParamTable& params = lumacurve::frei0r::ModuleParams();
    if (param_index < 0 || static_cast<size_t>(param_index) >= params.size()) return;
    const lumacurve::frei0r::BridgeParam& param = params[static_cast<size_t>(param_index)];
    info->name = param.name.c_str();
    info->type = param.frei0rType;
    info->explanation = param.explanation.c_str();
  } catch (...) {
  }
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
  try {
    lumacurve::frei0r::CheckInstanceSize(width, height);
    std::shared_ptr<const lumacurve::frei0r::EffectSession> session =
        lumacurve::frei0r::SessionForInstance();
    // The load failure was reported already. Refused here too, for applications that construct
    // after f0r_init said no, or without calling it.
    if (!session && lumacurve::frei0r::StrictMode()) return nullptr;
    return lumacurve::frei0r::MakeBridgeInstance(std::move(session),
                                                 lumacurve::frei0r::ModuleParams(), width, height)
        .release();
  } catch (const std::exception& error) {
    lumacurve::frei0r::ReportNoInstance(error.what());
  } catch (...) {
    lumacurve::frei0r::ReportNoInstance("unknown error");
  }
  return nullptr;
}

void f0r_destruct(f0r_instance_t instance) { delete AsInstance(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance == nullptr) return;
  try {
    lumacurve::frei0r::SetBridgeParam(*AsInstance(instance), param_index, param);
  } catch (...) {
  }
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index) {
  if (instance == nullptr) return;
  try {
    lumacurve::frei0r::GetBridgeParam(*AsInstance(instance), param_index, param);
  } catch (...) {
  }
}

void f0r_update(f0r_instance_t instance, double, const uint32_t* inframe, uint32_t* outframe) {
  if (instance == nullptr) return;
  try {
    lumacurve::frei0r::RenderBridgeFrame(*AsInstance(instance), inframe, outframe);
  } catch (...) {
  }
}

// Hosts that drive every module through the three-input form reach the same filter.
void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1, const uint32_t*,
                 const uint32_t*, uint32_t* outframe) {
  f0r_update(instance, time, inframe1, outframe);
}

}  // extern "C"
