// Loading plug-in libraries: fixtures that are refused before any of their code runs, and the
// real plug-in, which loads.
#include <gtest/gtest.h>
#include <hostkit/library.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "test_paths.h"

namespace {

using hostkit::Library;
using hostkit_test::FixturePath;

// Must match the variable that the fixture's constructor sets; the value it stores there is the
// fixture's name.
constexpr const char* kCodeRanMark = "HOSTKIT_FIXTURE_CODE_RAN";

struct RefusalCase {
  const char* fixture;
  const char* reason;
};

TEST(LibraryLoad, FixturesAreRefusedWithAClearReason) {
  const std::vector<RefusalCase> cases = {
      {"fixture_wrong_kind", "kind is \"eFKX\", expected \"eFKT\""},
      {"fixture_no_property_list", "resource PIPL 16000 (ELF section .rsrc.PIPL.16000) is missing"},
      {"fixture_wrong_entry",
       "entry point \"EffectMain\" named by the property list is not exported"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = FixturePath(c.fixture);
    try {
      Library library(path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& error) {
      const std::string text = error.what();
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // message opens with the path.
      EXPECT_EQ(text.rfind(path + ": ", 0), 0u) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
  }
}

// The mark is cleared first, because another test in this process may have loaded a fixture.
// fixture_wrong_entry is left out, as it is refused only after being opened, when its constructor
// has run.
TEST(LibraryLoad, PropertyListIsCheckedWithoutRunningTheLibrary) {
  unsetenv(kCodeRanMark);
  EXPECT_THROW(Library(FixturePath("fixture_wrong_kind")), std::runtime_error);
  EXPECT_THROW(Library(FixturePath("fixture_no_property_list")), std::runtime_error);
  EXPECT_EQ(std::getenv(kCodeRanMark), nullptr);
  // The control fixture does load, and its constructor then runs.
  const Library library(FixturePath("fixture_effect"));
  EXPECT_NE(library.entryPoint(), nullptr);
  // Shows that the mark works at all; without this, the null check above would also pass with a
  // constructor that never sets it.
  ASSERT_NE(std::getenv(kCodeRanMark), nullptr);
  EXPECT_STREQ(std::getenv(kCodeRanMark), "fixture_effect");
}

TEST(LibraryLoad, FilesThatAreNoLibrariesAreRefused) {
  const std::string missing = FixturePath("does_not_exist");
  EXPECT_THROW(Library{missing}, std::runtime_error);
  try {
    Library directory(HOSTKIT_FIXTURE_DIR);
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("it is a directory"), std::string::npos)
        << error.what();
  }
  const std::string text = ::testing::TempDir() + "hostkit_not_a_library.so";
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // Library reads the file.
  std::ofstream(text) << "plain text\n";
  try {
    Library library(text);
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(text + ": not a shared library"), std::string::npos)
        << error.what();
  }
}

// A name without a directory is a file in the working directory, the one whose property list was
// read, and not a search of the library path.
TEST(LibraryLoad, ABareFileNameLoadsTheFileInTheWorkingDirectory) {
  // The working directory is shared by the whole process. It is restored after the try block,
  // which catches a refused load so that the restore still runs.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(HOSTKIT_FIXTURE_DIR);
  // Cleared so that the mark checked below comes from this load. The constructor runs again only
  // if earlier tests have closed the fixture.
  unsetenv(kCodeRanMark);
  try {
    const Library library("fixture_effect.so");
    EXPECT_NE(library.entryPoint(), nullptr);
    EXPECT_STREQ(std::getenv(kCodeRanMark), "fixture_effect");
  } catch (const std::runtime_error& error) {
    ADD_FAILURE() << error.what();
  }
  std::filesystem::current_path(before);
}

// The entry point is resolved under the name the property list gives, so both are checked.
TEST(LibraryLoad, RealPluginLoadsAndResolvesItsEntryPoint) {
  const auto library = Library::Load(hostkit_test::LumaCurvePath());
  EXPECT_EQ(library->propertyList().entryPoint, "EffectMain");
  EXPECT_NE(library->entryPoint(), nullptr);
}

}  // namespace
