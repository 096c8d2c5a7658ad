// What the module keeps between frei0r calls: the one loaded effect, shared by every instance and
// counted by f0r_init / f0r_deinit, and the parameter table that the frei0r info calls hand out.
#pragma once

#include <memory>
#include <string>

#include "bridge_param.h"
#include "effect_session.h"

namespace lumacurve::frei0r {

// f0r_init: the first of any number of paired calls loads the effect and sets it up. When that
// fails the module passes frames through and says so with the first frame, unless StrictMode()
// says otherwise: then the failure is reported at once, the call answers false and is not
// counted, so it pairs with no f0r_deinit, and the next one tries to load again.
bool InitModule();

// f0r_deinit: the last paired call lets go of the effect; instances still alive keep it until
// they are destroyed.
void DeinitModule();

// The effect for a new instance; null when it could not be loaded. A host that constructs
// without f0r_init gets an effect of the instance's own.
std::shared_ptr<const EffectSession> SessionForInstance();

// For an instance without the effect, as its frame passes through: reports the load failure on
// standard error, once per loaded module.
void ReportFramePassingThrough();

// Why f0r_construct made no instance, on standard error: once per loaded module for each
// reason, as some applications (melt) ask again for every frame.
void ReportNoInstance(const std::string& reason);

// The frei0r parameters. Built from the first effect loaded and kept, unchanged, as long as the
// module stays loaded, so the texts it hands out stay valid; empty while no effect was loaded.
const BridgeParamTable& ModuleParams();

}  // namespace lumacurve::frei0r
