// Temporary file beside the target, renamed over it on success, removed otherwise.
#include "atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace lumacurve {
namespace {

std::runtime_error WriteFailure(const std::string& path, int error) {
  return std::runtime_error("cannot write \"" + path + "\": " + std::strerror(error));
}

}  // namespace

AtomicOutput::AtomicOutput(std::string targetPath)
    : targetPath_(std::move(targetPath)), placePath_(targetPath_) {
  if (std::filesystem::path(targetPath_).filename().empty()) {
    throw WriteFailure(targetPath_, EISDIR);
  }
  // Through a symbolic link the file it names is replaced, and the link stays, as writing into
  // the file would do.
  std::error_code linkError;
  if (std::filesystem::is_symlink(targetPath_, linkError)) {
    const std::filesystem::path named = std::filesystem::canonical(targetPath_, linkError);
    if (!linkError) placePath_ = named.string();
  }
  // The rename would put a regular file in the place of a device or a FIFO (/dev/null itself).
  struct stat existing {};
  if (lstat(placePath_.c_str(), &existing) == 0) {
    if (!S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode)) {
      throw std::runtime_error("cannot write \"" + targetPath_ + "\": it is " +
                               (S_ISDIR(existing.st_mode) ? "a directory" : "not a regular file"));
    }
    // A file its owner made read-only is not replaced, as it would not be written into.
    if (access(placePath_.c_str(), W_OK) != 0) throw WriteFailure(targetPath_, errno);
  }
  // Beside the file replaced, named after the target, whose extension picks the format.
  const std::filesystem::path place(placePath_);
  const std::filesystem::path target(targetPath_);
  const std::filesystem::path directory =
      place.has_parent_path() ? place.parent_path() : std::filesystem::path(".");
  // Created with open's own mode argument, so the process's umask applies as to any new file;
  // reading the umask means setting it, which races with the files other threads create.
  std::random_device entropy;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    const uint64_t tag = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(tag));
    const std::string name =
        (directory / (".lumacurve-" + std::string(hex) + "-" + target.filename().string()))
            .string();
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      temporaryPath_ = name;
      return;
    }
    error = errno;
  }
  throw WriteFailure(targetPath_, error);
}

AtomicOutput::~AtomicOutput() {
  if (!committed_ && !temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
}

void AtomicOutput::Commit(std::optional<uint64_t> expectedBytes) {
  const int fd = open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw WriteFailure(targetPath_, errno);
  struct stat status {};
  int error = fstat(fd, &status) != 0 ? errno : 0;
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw WriteFailure(targetPath_, error);
  const auto size = static_cast<uint64_t>(status.st_size);
  if (size == 0 || (expectedBytes && size != *expectedBytes)) {
    throw std::runtime_error(
        "cannot write \"" + targetPath_ + "\": the file was cut short (" + std::to_string(size) +
        " bytes" + (expectedBytes ? " of " + std::to_string(*expectedBytes) : "") + " written)");
  }
  // A file replaced keeps its permissions, and its owner and group where the process may give
  // them, as it would if it were written into.
  struct stat replaced {};
  if (stat(placePath_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
    if (chmod(temporaryPath_.c_str(), replaced.st_mode & 07777) != 0) {
      throw WriteFailure(targetPath_, errno);
    }
    static_cast<void>(chown(temporaryPath_.c_str(), replaced.st_uid, replaced.st_gid));
  }
  if (std::rename(temporaryPath_.c_str(), placePath_.c_str()) != 0) {
    throw WriteFailure(targetPath_, errno);
  }
  committed_ = true;
  // The rename itself is on disk only once the directory is; the output is complete either way,
  // so a directory that cannot be synced is not an error.
  const std::filesystem::path target(placePath_);
  const std::string directory = target.has_parent_path() ? target.parent_path().string() : ".";
  const int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    fsync(directoryFd);
    close(directoryFd);
  }
}

}  // namespace lumacurve
