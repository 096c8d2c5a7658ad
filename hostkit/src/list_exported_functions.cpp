// Listing the functions, or all the symbols, a library exports, from its dynamic symbol table.
#include <gelf.h>
#include <hostkit/library_file.h>

#include <algorithm>
#include <stdexcept>

#include "elf_file.h"

namespace hostkit {
namespace {

bool IsFunction(const GElf_Sym& symbol) {
  const unsigned type = GELF_ST_TYPE(symbol.st_info);
  return type == STT_FUNC || type == STT_GNU_IFUNC;
}

bool IsAnySymbol(const GElf_Sym&) { return true; }

// The names of the defined, global or weak, dynamic symbols that pass keep, sorted.
std::vector<std::string> ListExported(const std::string& libraryPath,
                                      bool (*keep)(const GElf_Sym&)) {
  const ElfFile file(libraryPath);
  std::vector<std::string> names;
  for (Elf_Scn* section = elf_nextscn(file.elf(), nullptr); section != nullptr;
       section = elf_nextscn(file.elf(), section)) {
    GElf_Shdr header;
    if (gelf_getshdr(section, &header) == nullptr || header.sh_type != SHT_DYNSYM) continue;
    Elf_Data* data = elf_getdata(section, nullptr);
    if (data == nullptr || header.sh_entsize == 0) {
      throw std::runtime_error(libraryPath + ": dynamic symbol table cannot be read");
    }
    const size_t count = header.sh_size / header.sh_entsize;
    for (size_t i = 0; i < count; ++i) {
      GElf_Sym symbol;
      if (gelf_getsym(data, static_cast<int>(i), &symbol) == nullptr) continue;
      const unsigned binding = GELF_ST_BIND(symbol.st_info);
      const bool defined = symbol.st_shndx != SHN_UNDEF;
      const bool global = binding == STB_GLOBAL || binding == STB_WEAK;
      if (!defined || !global || !keep(symbol)) continue;
      const char* name = elf_strptr(file.elf(), header.sh_link, symbol.st_name);
      if (name != nullptr) names.emplace_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace

std::vector<std::string> ListExportedFunctions(const std::string& libraryPath) {
  return ListExported(libraryPath, IsFunction);
}

std::vector<std::string> ListExportedSymbols(const std::string& libraryPath) {
  return ListExported(libraryPath, IsAnySymbol);
}

}  // namespace hostkit
