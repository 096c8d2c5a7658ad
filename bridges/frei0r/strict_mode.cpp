// Reading LUMACURVE_STRICT.
#include "strict_mode.h"

#include <cstdlib>
#include <cstring>

namespace lumacurve::frei0r {

bool StrictMode() {
  const char* value = std::getenv(kStrictVariable);
  // The whole text is compared, so "false" or "00" also turns strict mode on.
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace lumacurve::frei0r
