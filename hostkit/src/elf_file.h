// An ELF file opened read-only through libelf, closed by its owner on every way out.
#pragma once

#include <libelf.h>

#include <string>

namespace hostkit {

class ElfFile {
 public:
  // Throws std::runtime_error naming the file when it cannot be opened or is no ELF file.
  explicit ElfFile(const std::string& path);
  ~ElfFile();
  ElfFile(const ElfFile&) = delete;
  ElfFile& operator=(const ElfFile&) = delete;

  Elf* elf() const { return elf_; }
  const std::string& path() const { return path_; }

  // The section called name, or null.
  Elf_Scn* FindSection(const std::string& name) const;

 private:
  std::string path_;
  int fd_ = -1;
  Elf* elf_ = nullptr;
};

}  // namespace hostkit
