// Reading a library's property list from its file, without loading the library.
#include <hostkit/library_file.h>
#include <hostkit/property_list.h>

namespace hostkit {

PropertyList ReadPropertyList(const std::string& libraryPath) {
  const std::vector<uint8_t> bytes =
      ReadLibraryResource(libraryPath, kPropertyListType, kPropertyListId);
  return ParsePropertyList(bytes, libraryPath);
}

}  // namespace hostkit
