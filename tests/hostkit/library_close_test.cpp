// A Library owns its dlopen handle: the file is mapped while the Library lives and unmapped
// again once it is gone, whether the load succeeded or was refused after opening.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <hostkit/library.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "test_paths.h"

namespace {

using hostkit::Library;
using hostkit_test::FixturePath;

// Whether the dynamic loader still holds the file, asked without loading it.
bool IsMapped(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

TEST(LibraryClose, ARefusedEntryPointLeavesTheLibraryClosed) {
  const std::string path = FixturePath("fixture_wrong_entry");
  ASSERT_FALSE(IsMapped(path));
  EXPECT_THROW(Library{path}, std::runtime_error);
  EXPECT_FALSE(IsMapped(path));
}

TEST(LibraryClose, ALoadedLibraryIsClosedWithItsLastOwner) {
  const std::string path = FixturePath("fixture_effect");
  ASSERT_FALSE(IsMapped(path));
  std::optional<Library> library(std::in_place, path);
  EXPECT_TRUE(IsMapped(path));
  library.reset();
  EXPECT_FALSE(IsMapped(path));
}

}  // namespace
