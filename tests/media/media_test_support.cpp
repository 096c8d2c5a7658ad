// Shell commands for the media tests.
#include "media_test_support.h"

#include <sstream>

namespace media_test {

// The same six settings as kEffectValues, spelled for the command line; change both together.
// Soften is index 69 there and Saturation/Start Threshold is 55.
const std::string kEffectArgs =
    "--set 8=128 --set 9=200 --set 10=255 --set 11=255 --set Soften=3 "
    "--set 'Saturation/Start Threshold=10'";
const cli_test::IndexValues kEffectValues = {{8, 128},  {9, 200}, {10, 255},
                                             {11, 255}, {69, 3},  {55, 10}};

cli_test::RunResult Shell(const std::string& directory, const std::string& command) {
  const std::string script = "unset LUMACURVE_PLUGIN; LC='" + cli_test::BuildDir() +
                             "/lumacurve'; cd '" + directory + "' && " + command;
  // The script goes inside single quotes, so each quote in it closes the string, adds an escaped
  // quote and reopens it: cd 'a' becomes cd '\''a'\''.
  std::string quoted;
  for (const char c : script) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  const std::string outPath = directory + "/.shell-out";
  const std::string errPath = directory + "/.shell-err";
  const int status =
      std::system(("/bin/sh -c '" + quoted + "' >'" + outPath + "' 2>'" + errPath + "'").c_str());
  cli_test::RunResult result;
  // A pipeline reports its last command's status; -1 means no normal exit.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto read = [](const std::string& path) {
    const std::vector<std::byte> bytes = cli_test::ReadBytes(path);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  result.out = read(outPath);
  result.err = read(errPath);
  // Tests that list the directory afterwards must not find the capture files.
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

// A final newline adds no empty line, and empty text gives none: "a\n\nb\n" gives three.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace media_test
