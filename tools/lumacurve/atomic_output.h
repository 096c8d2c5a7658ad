// An output file written under a temporary name beside its target and renamed into place only
// once it is complete, so that a failed command leaves no file behind and never a partial one.
#pragma once

#include <string>

namespace lumacurve {

class AtomicOutput {
 public:
  // Creates an empty temporary file in the target's directory whose name ends with the target's
  // file name (so that writers choosing a format by extension see the right one). Throws
  // std::runtime_error naming the target when the directory cannot take a new file.
  explicit AtomicOutput(std::string targetPath);
  // Removes the temporary file unless Commit succeeded.
  ~AtomicOutput();
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;

  const std::string& targetPath() const { return targetPath_; }
  const std::string& temporaryPath() const { return temporaryPath_; }

  // Renames the temporary file onto the target, replacing it. Throws std::runtime_error naming
  // the target on failure; the temporary file is then still removed by the destructor.
  void Commit();

 private:
  std::string targetPath_;
  std::string temporaryPath_;
  bool committed_ = false;
};

}  // namespace lumacurve
