// Opening a frei0r module with dlopen and calling it as an application does.
#include "frei0r_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace lumacurve::frei0r_test {
namespace {

// Loads a module and calls it through nine function pointers found by name, with failures recorded
// in the running test instead of thrown. Resolve reports each name it can't find and leaves that
// pointer null, and the constructor then gives up the whole module, so a non-null handle_ means
// that all nine can be called. An instance keeps a reference to its module and calls through it
// even in its destructor, so the module must be declared first and outlive it.
template <class Function>
void Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  if (function == nullptr) ADD_FAILURE() << "the module does not export " << name;
}

}  // namespace

Frei0rModule::Frei0rModule(const std::string& path, int expectedInit) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    ADD_FAILURE() << "dlopen " << path << ": " << dlerror();
    return;
  }
  Resolve(handle_, "f0r_init", init);
  Resolve(handle_, "f0r_deinit", deinit);
  Resolve(handle_, "f0r_get_plugin_info", getPluginInfo);
  Resolve(handle_, "f0r_get_param_info", getParamInfo);
  Resolve(handle_, "f0r_construct", construct);
  Resolve(handle_, "f0r_destruct", destruct);
  Resolve(handle_, "f0r_set_param_value", setParamValue);
  Resolve(handle_, "f0r_get_param_value", getParamValue);
  Resolve(handle_, "f0r_update", update);
  // Tested only after all nine lookups, so a module that lacks several functions gets one failure
  // for each.
  if (init == nullptr || deinit == nullptr || getPluginInfo == nullptr || getParamInfo == nullptr ||
      construct == nullptr || destruct == nullptr || setParamValue == nullptr ||
      getParamValue == nullptr || update == nullptr) {
    // Clearing the handle makes ok() false and stops the destructor from calling a deinit that may
    // be null.
    dlclose(handle_);
    handle_ = nullptr;
    return;
  }
  // A wrong answer fails the test but leaves the module open, so ok() stays true and deinit still
  // runs.
  EXPECT_EQ(init(), expectedInit);
}

Frei0rModule::~Frei0rModule() {
  if (handle_ == nullptr) return;
  deinit();
  dlclose(handle_);
}

f0r_plugin_info_t Frei0rModule::PluginInfo() const {
  f0r_plugin_info_t info{};
  getPluginInfo(&info);
  return info;
}

std::vector<f0r_param_info_t> Frei0rModule::ParamInfos() const {
  std::vector<f0r_param_info_t> infos(static_cast<size_t>(PluginInfo().num_params));
  // Entries start zeroed, so a field the module leaves alone reads as null or 0.
  for (size_t i = 0; i < infos.size(); ++i) getParamInfo(&infos[i], static_cast<int>(i));
  return infos;
}

int Frei0rModule::ParamIndex(const std::string& name) const {
  const std::vector<f0r_param_info_t> infos = ParamInfos();
  for (size_t i = 0; i < infos.size(); ++i) {
    if (infos[i].name != nullptr && name == infos[i].name) return static_cast<int>(i);
  }
  ADD_FAILURE() << "no frei0r parameter is named \"" << name << "\"";
  return -1;
}

Frei0rInstance::Frei0rInstance(const Frei0rModule& module, unsigned width, unsigned height)
    : module_(module), width_(width), height_(height) {
  instance_ = module_.construct(width, height);
  if (instance_ == nullptr) ADD_FAILURE() << "f0r_construct(" << width << ", " << height << ")";
}

Frei0rInstance::~Frei0rInstance() {
  if (instance_ != nullptr) module_.destruct(instance_);
}

void Frei0rInstance::SetDouble(int index, double value) {
  module_.setParamValue(instance_, &value, index);
}

void Frei0rInstance::SetText(int index, const char* text) {
  // frei0r hands a string parameter as a pointer to the char pointer.
  f0r_param_string value = const_cast<char*>(text);
  module_.setParamValue(instance_, &value, index);
}

double Frei0rInstance::GetDouble(int index) const {
  // Lies outside frei0r's 0..1 range, so a call that writes nothing can't pass for a real value.
  double value = -1.0;
  module_.getParamValue(instance_, &value, index);
  return value;
}

std::string Frei0rInstance::GetText(int index) const {
  f0r_param_string value = nullptr;
  module_.getParamValue(instance_, &value, index);
  return value == nullptr ? std::string("<null>") : std::string(value);
}

std::vector<uint32_t> Frei0rInstance::Render(const std::vector<uint32_t>& input) const {
  // The fill makes pixels that the module leaves unwritten stand out in a comparison. f0r_update
  // is given no size, so input must hold width * height pixels of this instance.
  std::vector<uint32_t> output(input.size(), 0xDEADBEEFu);
  module_.update(instance_, 0.0, input.data(), output.data());
  return output;
}

std::string BuildDir() {
  const char* dir = std::getenv("LUMACURVE_BUILD_DIR");
  return dir != nullptr ? dir : ".";
}

std::string ModulePath() { return BuildDir() + "/frei0r/lumacurve.so"; }

std::string EffectPath() { return BuildDir() + "/LumaCurve.so"; }

}  // namespace lumacurve::frei0r_test
