// Temporary directories and scoped environment variables for the bridge tests.
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace lumacurve::frei0r_test {

ScratchDir::ScratchDir() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "lumacurve-frei0r-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it gets a writable copy that ends in a null byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp " << pattern;
    // path_ stays empty here, which tells the destructor that there is nothing to remove.
    return;
  }
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  // With an error_code, remove_all reports failure without throwing out of the destructor.
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied before setenv can invalidate the pointer; a variable set to "" stays distinct from an
  // unset one.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace lumacurve::frei0r_test
