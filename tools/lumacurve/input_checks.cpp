// Input checks made from the file's metadata and declared size alone.
#include "input_checks.h"

#include <hostkit/frame.h>
#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

namespace lumacurve {

// Refuses an input by throwing std::runtime_error with a message naming the file. The file check
// uses stat, so a symbolic link is judged by its target. The size check leaves the comparison to
// hostkit and rewords its std::length_error, asking PixelLimitSource which setting to name beside
// the limit.
void CheckRegularFile(const std::string& path, const std::string& what) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
    throw std::runtime_error("cannot read " + what + " \"" + path + "\": not a regular file");
  }
}

std::string PixelLimitSource(uint64_t limit) {
  const char* variable = std::getenv("LUMACURVE_MAX_PIXELS");
  if (variable != nullptr && *variable != '\0') {
    try {
      // The variable is named only when its limit equals the one in force; if
      // std::invalid_argument is thrown here, the option is named instead.
      if (hostkit::MaxFramePixels() == limit) return "LUMACURVE_MAX_PIXELS";
    } catch (const std::invalid_argument&) {
    }
  }
  return "--max-pixels";
}

void CheckDeclaredPixels(const std::string& path, int64_t width, int64_t height, uint64_t limit) {
  try {
    hostkit::CheckFramePixels(width, height, limit);
  } catch (const std::length_error&) {
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    throw std::runtime_error("cannot read \"" + path + "\": its frames are " +
                             std::to_string(width) + "x" + std::to_string(height) + ", " +
                             std::to_string(pixels) + " pixels, above the limit of " +
                             std::to_string(limit) + " (" + PixelLimitSource(limit) + ")");
  }
}

}  // namespace lumacurve
