// A plug-in library loaded for hosting: property list checked first, then opened and resolved.
#pragma once

#include <hostkit/property_list.h>
#include <vxfx/vxfx_core.h>

#include <memory>
#include <string>

namespace hostkit {

// Reads and checks the property list, then dlopens the file (RTLD_NOW | RTLD_LOCAL) and resolves
// the entry point the list names; on any failure the library is closed again and
// std::runtime_error says which file and why. Closed on destruction. Immutable once loaded, so
// one Library may serve many hosts on many threads.
class Library {
 public:
  explicit Library(const std::string& path);
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Shorthand for std::make_shared<const Library>(path).
  static std::shared_ptr<const Library> Load(const std::string& path);

  const std::string& path() const { return path_; }
  const PropertyList& propertyList() const { return propertyList_; }
  VXEffectMainFunc entryPoint() const { return entryPoint_; }

 private:
  // Closes a dlopen handle; the handle owns the library from the moment it is opened, so every
  // way out of the constructor closes it again.
  struct DlcloseDeleter {
    void operator()(void* handle) const;
  };

  std::string path_;
  PropertyList propertyList_;
  std::unique_ptr<void, DlcloseDeleter> handle_;
  VXEffectMainFunc entryPoint_ = nullptr;
};

}  // namespace hostkit
