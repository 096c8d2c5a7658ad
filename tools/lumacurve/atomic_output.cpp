// Temporary file beside the target, renamed over it on success, removed otherwise.
#include "atomic_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace lumacurve {
namespace {

std::runtime_error WriteFailure(const std::string& path, int error) {
  return std::runtime_error("cannot write \"" + path + "\": " + std::strerror(error));
}

}  // namespace

AtomicOutput::AtomicOutput(std::string targetPath) : targetPath_(std::move(targetPath)) {
  const std::filesystem::path target(targetPath_);
  if (target.filename().empty()) throw WriteFailure(targetPath_, EISDIR);
  const std::string suffix = "-" + target.filename().string();
  const std::filesystem::path directory =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string pattern = (directory / ".lumacurve-XXXXXX").string() + suffix;
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
  if (fd < 0) throw WriteFailure(targetPath_, errno);
  // mkstemps creates the file for its owner only; the finished output gets the permissions any
  // newly created file would get.
  const mode_t mask = umask(0);
  umask(mask);
  const int chmodResult = fchmod(fd, 0666 & ~mask);
  const int chmodError = errno;
  close(fd);
  temporaryPath_ = name.data();
  if (chmodResult != 0) {
    std::remove(temporaryPath_.c_str());
    throw WriteFailure(targetPath_, chmodError);
  }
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
  if (std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
    throw WriteFailure(targetPath_, errno);
  }
  committed_ = true;
  // The rename itself is on disk only once the directory is; the output is complete either way,
  // so a directory that cannot be synced is not an error.
  const std::filesystem::path target(targetPath_);
  const std::string directory = target.has_parent_path() ? target.parent_path().string() : ".";
  const int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    fsync(directoryFd);
    close(directoryFd);
  }
}

}  // namespace lumacurve
