// Loading a plug-in library: its property list is checked before any of its code can run.
#include <dlfcn.h>
#include <hostkit/library.h>

#include <stdexcept>
#include <string>

namespace hostkit {

namespace {

// dlopen searches the library path for a name without a slash, so a bare file name would check
// the property list of one file and load another (or a library of that name from anywhere on
// the search path); with "./" in front it opens the file the property list was read from.
std::string OpenablePath(const std::string& path) {
  return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

void Library::DlcloseDeleter::operator()(void* handle) const { dlclose(handle); }

Library::Library(const std::string& path) : path_(path), propertyList_(ReadPropertyList(path)) {
  dlerror();
  handle_.reset(dlopen(OpenablePath(path).c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!handle_) {
    const char* reason = dlerror();
    throw std::runtime_error(
        path + ": cannot be loaded: " + (reason != nullptr ? reason : "unknown reason"));
  }
  dlerror();
  void* symbol = dlsym(handle_.get(), propertyList_.entryPoint.c_str());
  const char* reason = dlerror();
  if (symbol == nullptr || reason != nullptr) {
    throw std::runtime_error(path + ": entry point \"" + propertyList_.entryPoint +
                             "\" named by the property list is not exported");
  }
  entryPoint_ = reinterpret_cast<VXEffectMainFunc>(symbol);
}

std::shared_ptr<const Library> Library::Load(const std::string& path) {
  return std::make_shared<const Library>(path);
}

}  // namespace hostkit
