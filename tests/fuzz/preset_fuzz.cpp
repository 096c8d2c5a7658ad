// Fuzz target: the preset readers on any bytes. The first byte chooses a JSON preset (its
// parameters through ApplyPreset, its keyframes through ReadKeyframes) or a curves file
// (ReadAcvCompositeCurve, then ApplyPreset); the rest is the file. A reader may refuse with
// std::runtime_error or std::invalid_argument carrying a message; anything else aborts.
#include <hostkit/hostkit.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "acv_curve.h"
#include "keyframes.h"
#include "preset.h"
#include "shared_host.h"

namespace {

// The input's bytes as a file of the given extension, removed when done.
class ScratchFile {
 public:
  ScratchFile(const uint8_t* data, size_t size, const std::string& extension)
      : path_("/tmp/lumacurve-preset-fuzz-" + std::to_string(getpid()) + extension) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ~ScratchFile() { std::remove(path_.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

template <class Read>
void Refusable(Read read) {
  try {
    read();
  } catch (const std::runtime_error& error) {
    if (std::string(error.what()).empty()) std::abort();
  } catch (const std::invalid_argument& error) {
    if (std::string(error.what()).empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const hostkit::ParamModel& model = SharedHost().params();
  const bool curves = (data[0] & 1) != 0;
  const ScratchFile file(data + 1, size - 1, curves ? ".acv" : ".json");
  hostkit::ParamValues values = hostkit::DefaultParamValues(model);
  if (curves) {
    Refusable([&] { lumacurve::ReadAcvCompositeCurve(file.path()); });
  } else {
    Refusable([&] { lumacurve::ReadKeyframes(file.path(), model); });
  }
  Refusable([&] { lumacurve::ApplyPreset(file.path(), model, values); });
  return 0;
}
