// Loading the effect for the module through hostkit.
#include "effect_session.h"

#include "locate_effect_library.h"

namespace lumacurve::frei0r {

std::shared_ptr<const EffectSession> LoadEffectSession() {
  auto host = std::make_shared<hostkit::Host>(LocateEffectLibrary());
  host->Start();
  auto session = std::make_shared<EffectSession>();
  session->defaults = host->values();
  session->host = std::move(host);
  return session;
}

}  // namespace lumacurve::frei0r
