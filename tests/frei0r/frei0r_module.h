// A frei0r module opened the way applications open one: dlopen, the f0r_ functions resolved by
// name, instances made and destroyed through them.
#pragma once

extern "C" {
#include <frei0r.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace lumacurve::frei0r_test {

class Frei0rModule {
 public:
  // Opens the module (RTLD_NOW | RTLD_LOCAL) and calls f0r_init, which must answer expectedInit;
  // the test fails on a missing file or function. The destructor calls f0r_deinit, as some
  // applications do whatever f0r_init answered, and closes the module.
  explicit Frei0rModule(const std::string& path, int expectedInit = 1);
  ~Frei0rModule();
  Frei0rModule(const Frei0rModule&) = delete;
  Frei0rModule& operator=(const Frei0rModule&) = delete;

  bool ok() const { return handle_ != nullptr; }

  decltype(&f0r_init) init = nullptr;
  decltype(&f0r_deinit) deinit = nullptr;
  decltype(&f0r_get_plugin_info) getPluginInfo = nullptr;
  decltype(&f0r_get_param_info) getParamInfo = nullptr;
  decltype(&f0r_construct) construct = nullptr;
  decltype(&f0r_destruct) destruct = nullptr;
  decltype(&f0r_set_param_value) setParamValue = nullptr;
  decltype(&f0r_get_param_value) getParamValue = nullptr;
  decltype(&f0r_update) update = nullptr;

  f0r_plugin_info_t PluginInfo() const;
  std::vector<f0r_param_info_t> ParamInfos() const;
  // The index of the parameter with this name, or -1.
  int ParamIndex(const std::string& name) const;

 private:
  void* handle_ = nullptr;
};

// One instance, destroyed with the scope.
class Frei0rInstance {
 public:
  Frei0rInstance(const Frei0rModule& module, unsigned width, unsigned height);
  ~Frei0rInstance();
  Frei0rInstance(const Frei0rInstance&) = delete;
  Frei0rInstance& operator=(const Frei0rInstance&) = delete;

  f0r_instance_t get() const { return instance_; }
  void SetDouble(int index, double value);
  void SetText(int index, const char* text);
  double GetDouble(int index) const;
  std::string GetText(int index) const;
  // One frame through f0r_update.
  std::vector<uint32_t> Render(const std::vector<uint32_t>& input) const;

 private:
  const Frei0rModule& module_;
  f0r_instance_t instance_ = nullptr;
  unsigned width_ = 0;
  unsigned height_ = 0;
};

// Paths of the build tree the tests run against (LUMACURVE_BUILD_DIR).
std::string BuildDir();
std::string ModulePath();  // build/frei0r/lumacurve.so
std::string EffectPath();  // build/LumaCurve.so

}  // namespace lumacurve::frei0r_test
