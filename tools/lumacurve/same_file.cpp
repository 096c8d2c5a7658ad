// Paths compared as the file system resolves them.
#include "same_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace lumacurve {

bool NamesSameFile(const std::string& first, const std::string& second) {
  if (first == "-" || second == "-") return false;
  std::error_code error;
  if (std::filesystem::equivalent(first, second, error) && !error) return true;
  // Absolute first: weakly_canonical leaves a relative path whose first part does not exist as
  // it stands, so "o.png" and "./o.png" would differ while neither exists.
  const std::filesystem::path a =
      std::filesystem::weakly_canonical(std::filesystem::absolute(first, error), error);
  if (error) return false;
  const std::filesystem::path b =
      std::filesystem::weakly_canonical(std::filesystem::absolute(second, error), error);
  return !error && a == b;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status {};
  if (path == "-" || stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace lumacurve
