// The module-wide state behind one lock: init count, loaded effect, parameter table and which
// failures were already reported.
#include "module_state.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "build_bridge_params.h"
#include "strict_mode.h"

namespace lumacurve::frei0r {
namespace {

struct ModuleState {
  std::mutex mutex;
  int initCount = 0;
  bool failureReported = false;
  std::string failure;                      // why the last load failed
  std::set<std::string> noInstanceReasons;  // those reported
  std::shared_ptr<const EffectSession> session;
  std::unique_ptr<const BridgeParamTable> params;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

// Once per loaded module. Outside strict mode only when a frame passes through for want of the
// effect: applications load every module they find to list it, some make an instance to read
// its defaults and load it again to use it, and a line from a filter no frame went through
// would only look like a failed job.
void ReportLoadFailure(ModuleState& state) {
  if (state.failureReported || state.failure.empty()) return;
  state.failureReported = true;
  const std::string outcome =
      StrictMode() ? std::string(kStrictVariable) + " is set, so the module refuses to start"
                   : "frames pass through unchanged";
  std::fprintf(stderr, "lumacurve (frei0r): the effect could not be loaded: %s; %s\n",
               state.failure.c_str(), outcome.c_str());
}

// Loads an effect and, the first time, builds the parameter table from it. Every later load
// must define the same parameters, or instances would map values onto the wrong ones.
std::shared_ptr<const EffectSession> LoadLocked(ModuleState& state) {
  try {
    std::shared_ptr<const EffectSession> session = LoadEffectSession();
    BridgeParamTable params = BuildBridgeParams(session->host->params());
    if (!state.params) {
      state.params = std::make_unique<const BridgeParamTable>(std::move(params));
    } else if (*state.params != params) {
      throw std::runtime_error("its parameters differ from those of the effect loaded before");
    }
    return session;
  } catch (const std::exception& error) {
    state.failure = error.what();
  } catch (...) {
    state.failure = "unknown error";
  }
  if (StrictMode()) ReportLoadFailure(state);
  return nullptr;
}

}  // namespace

bool InitModule() {
  ModuleState& state = State();
  const std::lock_guard lock(state.mutex);
  if (state.initCount == 0) state.session = LoadLocked(state);
  if (!state.session && StrictMode()) return false;
  ++state.initCount;
  return true;
}

void DeinitModule() {
  ModuleState& state = State();
  const std::lock_guard lock(state.mutex);
  if (state.initCount == 0) return;
  if (--state.initCount > 0) return;
  state.session.reset();
}

std::shared_ptr<const EffectSession> SessionForInstance() {
  ModuleState& state = State();
  const std::lock_guard lock(state.mutex);
  if (state.initCount > 0) return state.session;
  return LoadLocked(state);
}

void ReportFramePassingThrough() {
  ModuleState& state = State();
  const std::lock_guard lock(state.mutex);
  ReportLoadFailure(state);
}

void ReportNoInstance(const std::string& reason) {
  ModuleState& state = State();
  const std::lock_guard lock(state.mutex);
  if (!state.noInstanceReasons.insert(reason).second) return;
  std::fprintf(stderr, "lumacurve (frei0r): no instance made: %s\n", reason.c_str());
}

const BridgeParamTable& ModuleParams() {
  static const BridgeParamTable kNoParams;
  ModuleState& state = State();
  const std::lock_guard lock(state.mutex);
  if (!state.params && state.initCount == 0) {
    // Asked before any f0r_init (hosts that list modules do): load just to learn the parameters.
    LoadLocked(state);
  }
  return state.params ? *state.params : kNoParams;
}

}  // namespace lumacurve::frei0r
