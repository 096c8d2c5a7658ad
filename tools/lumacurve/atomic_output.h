// An output file written under a temporary name beside its target and renamed into place only
// once it is complete, so that a failed command leaves no file behind and never a partial one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumacurve {

class AtomicOutput {
 public:
  // Creates an empty temporary file in the target's directory whose name ends with the target's
  // file name (so that writers choosing a format by extension see the right one). A target that
  // is a symbolic link stands for the file it names: that file is replaced and the link stays.
  // Throws std::runtime_error naming the target when the directory cannot take a new file, or
  // when the target is a directory, a device, a FIFO, or a file the process may not write.
  explicit AtomicOutput(std::string targetPath);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  const std::string& targetPath() const { return targetPath_; }
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Makes sure the temporary file is complete and on disk, then renames it onto the target,
  // replacing it with the replaced file's permissions (and owner and group, where the process may
  // give them): the file must not be empty and, when expectedBytes is given, must hold exactly
  // that many bytes; it is flushed with fsync before the rename and the directory after it.
  // Throws std::runtime_error naming the target on failure; the temporary file is then still
  // removed by the destructor and the target is left as it was.
  void Commit(std::optional<uint64_t> expectedBytes = std::nullopt);

 private:
  std::string targetPath_;
  std::string placePath_;  // the file replaced: the target, or the file its symbolic link names
  std::string temporaryPath_;
  bool committed_ = false;
};

}  // namespace lumacurve
