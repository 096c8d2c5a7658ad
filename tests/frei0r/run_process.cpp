// Child processes through posix_spawn, output captured in a temporary file.
#include "run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "scratch_dir.h"

// Runs a program to its end and collects its exit code and output. RunProcess merges the
// environment, spawns the child with its output sent to a log in a scratch directory, and polls
// until the child exits or has to be killed. The log is read only after that, while the scratch
// directory still exists. POSIX leaves it to the program to declare environ.
extern char** environ;

namespace lumacurve::frei0r_test {

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream directories(path != nullptr ? path : "/usr/bin:/bin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    if (directory.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(directory) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::map<std::string, std::string>& environment, int timeoutSeconds,
                         const StuckCheck& isStuck) {
  ProcessResult result;
  const ScratchDir scratch;
  const std::string logPath = scratch / "output.log";

  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    // Splitting at the first equals sign keeps later ones in the value: "A=b=c" becomes A with
    // "b=c".
    if (equals != nullptr)
      variables[std::string(*entry, static_cast<size_t>(equals - *entry))] = equals + 1;
  }
  for (const auto& [name, value] : environment) variables[name] = value;
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : variables) envStrings.push_back(name + "=" + value);
  std::vector<char*> envp;
  // These pointers reach into envStrings, so that vector must be complete before this loop and
  // stay unchanged until the spawn; args and argp follow the same rule.
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (std::string& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in order, so standard output is already the log here. Sharing one
  // descriptor's offset keeps the two streams from overwriting each other.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so strerror takes it instead of errno.
  if (spawned != 0) {
    result.output = "could not start " + argv[0] + ": " + std::strerror(spawned);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  bool timedOut = false;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    timedOut = std::chrono::steady_clock::now() > deadline;
    // Past the deadline the check is not asked, so a timeout takes precedence. An empty isStuck is
    // tested first because calling it would throw.
    result.gaveUp = !timedOut && isStuck && isStuck(pid);
    if (timedOut || result.gaveUp) {
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child, so no zombie is left behind.
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream log(logPath);
  std::stringstream text;
  text << log.rdbuf();
  result.output = text.str();
  if (timedOut) {
    result.output += "\n(killed after " + std::to_string(timeoutSeconds) + " s)";
  } else if (result.gaveUp) {
    result.output += "\n(killed as stuck)";
  } else if (WIFEXITED(status)) {
    // Only a normal exit sets the code; a child ended by a signal keeps -1.
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace lumacurve::frei0r_test
