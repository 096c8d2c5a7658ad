// Looking into a shared-library file with libelf, without loading it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hostkit {

// The bytes of resource type/id, stored as the ELF section ".rsrc.<type>.<id>". Throws
// std::runtime_error naming the file and the section when the file is no ELF file or the section
// is missing or holds no data.
std::vector<uint8_t> ReadLibraryResource(const std::string& libraryPath, std::string_view type,
                                         int id);

// The names of the functions the library exports: defined, global or weak, dynamic symbols of
// function type, sorted. Throws std::runtime_error naming the file on an unreadable file.
std::vector<std::string> ListExportedFunctions(const std::string& libraryPath);

// The names of every symbol the library exports, functions and data alike: defined, global or
// weak, dynamic symbols of any type, sorted. Throws as above.
std::vector<std::string> ListExportedSymbols(const std::string& libraryPath);

}  // namespace hostkit
