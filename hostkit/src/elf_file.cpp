// Opening an ELF file with libelf for reading, and finding a section by name.
#include "elf_file.h"

#include <fcntl.h>
#include <gelf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace hostkit {

// Opens a file read-only, hands the descriptor to libelf and accepts it only if it is an ELF file,
// so a constructed object holds both an open descriptor and a usable handle. Each failure closes
// by hand what was opened before it throws, because the destructor does not run when a constructor
// throws. FindSection then walks the section headers.
ElfFile::ElfFile(const std::string& path) : path_(path) {
  // libelf requires this version call before its other functions are used.
  if (elf_version(EV_CURRENT) == EV_NONE) {
    throw std::runtime_error(path + ": libelf is unusable: " + elf_errmsg(-1));
  }
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    throw std::runtime_error(path + ": cannot open: " + std::strerror(errno));
  }
  // A directory opens for reading, and libelf would only say its descriptor is invalid.
  struct stat status {};
  if (fstat(fd_, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd_);
    throw std::runtime_error(path + ": not a shared library: it is a directory");
  }
  elf_ = elf_begin(fd_, ELF_C_READ, nullptr);
  if (elf_ == nullptr || elf_kind(elf_) != ELF_K_ELF) {
    // The reason is copied before the clean-up calls below.
    const std::string reason = elf_ == nullptr ? elf_errmsg(-1) : "not an ELF file";
    if (elf_ != nullptr) elf_end(elf_);
    ::close(fd_);
    throw std::runtime_error(path + ": not a shared library: " + reason);
  }
}

ElfFile::~ElfFile() {
  elf_end(elf_);
  ::close(fd_);
}

Elf_Scn* ElfFile::FindSection(const std::string& name) const {
  size_t namesIndex = 0;
  // Section names are offsets into a string table, whose section index is needed first.
  if (elf_getshdrstrndx(elf_, &namesIndex) != 0) return nullptr;
  for (Elf_Scn* section = elf_nextscn(elf_, nullptr); section != nullptr;
       section = elf_nextscn(elf_, section)) {
    GElf_Shdr header;
    if (gelf_getshdr(section, &header) == nullptr) continue;
    const char* sectionName = elf_strptr(elf_, namesIndex, header.sh_name);
    if (sectionName != nullptr && name == sectionName) return section;
  }
  return nullptr;
}

}  // namespace hostkit
