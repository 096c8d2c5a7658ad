// The installed tree: `cmake --install` into a fresh prefix gives a lumacurve that finds the
// installed effect by its own location and renders with the installed presets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "run_process.h"

namespace {

namespace fs = std::filesystem;

// Installs the build into a scratch prefix with CMake and then works with the tool found there.
// The expected files are checked first, then the info command must name the effect under that
// prefix, and last a small test card is rendered once with each entry of the installed preset
// directory. The order matters, as the renders need both the installed tool and the card it has
// made.
class Installation : public cli_test::CliTest {};

TEST_F(Installation, InstalledToolFindsTheInstalledEffect) {
  const std::string prefix = Path("prefix");
  // A shell runs this line, so the paths are quoted; one with a space would otherwise split into
  // two arguments.
  const std::string command = std::string("\"") + LUMACURVE_CMAKE_COMMAND + "\" --install \"" +
                              cli_test::BuildDir() + "\" --prefix \"" + prefix + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> files = {"bin/lumacurve", "lib/lumacurve/LumaCurve.so",
                                    "share/lumacurve/presets/demo.json"};
  if (LUMACURVE_WITH_FREI0R) files.emplace_back("lib/frei0r-1/lumacurve.so");
  for (const std::string& file : files) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / file)) << file;
  }

  // Nothing points it at the build tree.
  const std::map<std::string, std::string> environment = {{"LUMACURVE_PLUGIN", ""}};
  const std::string tool = prefix + "/bin/lumacurve";
  const auto info = lumacurve::frei0r_test::RunProcess({tool, "info"}, environment);
  ASSERT_EQ(info.exitCode, 0) << info.output;
  // Exit code 0 would not tell which copy of the effect was found; the path in the output does.
  EXPECT_NE(info.output.find(prefix + "/lib/lumacurve/LumaCurve.so"), std::string::npos)
      << info.output;

  const std::string card = Path("card.png");
  ASSERT_EQ(
      lumacurve::frei0r_test::RunProcess({tool, "testcard", card, "--size", "64x36"}, environment)
          .exitCode,
      0);
  for (const auto& preset : fs::directory_iterator(fs::path(prefix) / "share/lumacurve/presets")) {
    SCOPED_TRACE(preset.path().string());
    const auto render = lumacurve::frei0r_test::RunProcess(
        {tool, "render", card, Path("graded.png"), "--preset", preset.path().string()},
        environment);
    EXPECT_EQ(render.exitCode, 0) << render.output;
    // A preset that renders but prints a warning fails here.
    EXPECT_EQ(render.output, "");
  }
}

}  // namespace
