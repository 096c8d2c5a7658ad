// Whether the module runs for a batch job, which would rather fail than write ungraded video.
#pragma once

namespace lumacurve::frei0r {

inline constexpr char kStrictVariable[] = "LUMACURVE_STRICT";

// True when LUMACURVE_STRICT holds anything but nothing or "0": an effect that cannot be loaded
// then refuses the module instead of letting frames pass through. Read on every call, so that a
// host's environment at the moment of f0r_init decides.
bool StrictMode();

}  // namespace lumacurve::frei0r
