// Running an application as a child process with extra environment, its output kept for the
// failure message, and a time limit (or the caller's check for a known hang) so that a hung
// pipeline fails the test instead of CI.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lumacurve::frei0r_test {

struct ProcessResult {
  int exitCode = -1;    // -1 when it could not start, was killed or timed out
  bool gaveUp = false;  // killed because isStuck said so
  std::string output;   // standard output and error together
};

// Asked every few milliseconds while the process runs; true kills it.
using StuckCheck = std::function<bool(pid_t)>;

// argv[0] is looked up on PATH. environment adds to or replaces the test's own variables.
ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment,
                         int timeoutSeconds = 180, const StuckCheck& isStuck = {});

// The program's full path on PATH, or empty.
std::string FindProgram(const std::string& name);

}  // namespace lumacurve::frei0r_test
