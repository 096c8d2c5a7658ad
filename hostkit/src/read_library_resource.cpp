// Reading a resource out of a library file: on Linux each resource is an ELF section
// ".rsrc.<type>.<id>" holding exactly the resource's bytes.
#include <gelf.h>
#include <hostkit/library_file.h>

#include <stdexcept>

#include "elf_file.h"

namespace hostkit {

std::vector<uint8_t> ReadLibraryResource(const std::string& libraryPath, std::string_view type,
                                         int id) {
  const ElfFile file(libraryPath);
  const std::string sectionName = ".rsrc." + std::string(type) + "." + std::to_string(id);
  const std::string what = libraryPath + ": resource " + std::string(type) + " " +
                           std::to_string(id) + " (ELF section " + sectionName + ")";
  Elf_Scn* section = file.FindSection(sectionName);
  if (section == nullptr) throw std::runtime_error(what + " is missing");
  GElf_Shdr header;
  if (gelf_getshdr(section, &header) == nullptr || header.sh_type == SHT_NOBITS) {
    throw std::runtime_error(what + " holds no data");
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(header.sh_size);
  for (Elf_Data* data = elf_rawdata(section, nullptr); data != nullptr;
       data = elf_rawdata(section, data)) {
    if (data->d_buf == nullptr) continue;
    const auto* begin = static_cast<const uint8_t*>(data->d_buf);
    bytes.insert(bytes.end(), begin, begin + data->d_size);
  }
  if (bytes.size() != header.sh_size) {
    throw std::runtime_error(what + " cannot be read: " + elf_errmsg(-1));
  }
  return bytes;
}

}  // namespace hostkit
