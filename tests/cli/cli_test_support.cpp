// Running the tool as a child process, scratch directories, files and reference renders.
#include "cli_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vxfx/vxfx_pixel_service.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Runs the built command-line tool and, separately, renders through the plug-in in this process,
// so that a test can compare the two. Both find their binaries through BuildDir(). RunLumacurve
// captures the child's output in files and returns it as text, while the CliTest fixture gives
// each test a directory for its own pictures. The byte helpers move frames to and from raw files,
// and Convert brings a frame to another pixel format. Refused conversions, failed renders and
// wrongly sized input throw.
extern char** environ;

namespace cli_test {
namespace {

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

// The default is relative, so without the variable the tests have to run from the directory that
// holds build.
std::string BuildDir() {
  const char* dir = std::getenv("LUMACURVE_BUILD_DIR");
  return dir != nullptr ? dir : "build";
}

std::string SourceDir() {
  const char* dir = std::getenv("LUMACURVE_SOURCE_DIR");
  return dir != nullptr ? dir : ".";
}

std::string PluginPath() { return BuildDir() + "/LumaCurve.so"; }

RunResult RunLumacurve(const std::vector<std::string>& args,
                       const std::vector<std::string>& environment) {
  // The path depends on the process id alone, so runs within one process share it and must follow
  // one another.
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("lumacurve-run-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  const std::string outPath = (scratch / "stdout").string();
  const std::string errPath = (scratch / "stderr").string();

  const std::string program = BuildDir() + "/lumacurve";
  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer into argvText's strings, so argvText must be complete by now: growing it
  // later could move them. The null pointer ends the list for posix_spawn. envp below follows the
  // same rule.
  for (std::string& arg : argvText) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> envText;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The 17 characters compared include the '=', so a variable whose name merely begins with
    // LUMACURVE_PLUGIN is kept.
    if (std::strncmp(*entry, "LUMACURVE_PLUGIN=", 17) != 0) envText.emplace_back(*entry);
  }
  envText.insert(envText.end(), environment.begin(), environment.end());
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads end of file at once from standard input. Its two outputs go to files, which
  // unlike pipes cannot fill up and block it while the parent waits.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  RunResult result;
  // posix_spawn returns the error number itself, hence strerror(spawned). exitCode keeps its
  // initial -1.
  if (spawned != 0) {
    result.err = "cannot start " + program + ": " + std::strerror(spawned);
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  std::filesystem::remove_all(scratch);
  return result;
}

// A last line without '\n' is not counted: "a\nb" gives 1.
size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

void CliTest::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "-" + info->name();
  // Parameterized tests have '/' in their names, which would make nested directories: "All/Suite"
  // and "Case/0" become "All-Suite-Case-0".
  std::replace(name.begin(), name.end(), '/', '-');
  dir_ = std::filesystem::temp_directory_path() /
         ("lumacurve-cli-" + std::to_string(getpid()) + "-" + name);
  // Clears what an earlier process with the same id may have left behind.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

void CliTest::TearDown() { std::filesystem::remove_all(dir_); }

std::string CliTest::Path(const std::string& name) const { return (dir_ / name).string(); }

std::vector<std::string> CliTest::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no specified order, so sorting lets tests compare against a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::byte> ReadBytes(const std::string& path) {
  const std::string text = ReadText(path);
  std::vector<std::byte> bytes(text.size());
  // An empty vector's data() may be null, which memcpy must not be given even for no bytes.
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<std::byte>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Copies rowDataBytes() of each row, not rowBytes(), so the result has the exact size
// FrameFromBytes demands.
std::vector<std::byte> PackedBytes(const hostkit::Frame& frame) {
  std::vector<std::byte> bytes;
  for (int32_t y = 0; y < frame.height(); ++y) {
    bytes.insert(bytes.end(), frame.Row(y), frame.Row(y) + frame.rowDataBytes());
  }
  return bytes;
}

hostkit::Frame FrameFromBytes(uint32_t format, int32_t width, int32_t height,
                              const std::vector<std::byte>& bytes) {
  hostkit::Frame frame(format, width, height);
  // Checked before copying, since the loop reads height full rows. With 32 data bytes per row and
  // height 3, bytes must hold 96, and row 2 starts at 64.
  if (bytes.size() != frame.rowDataBytes() * size_t(height)) {
    throw std::invalid_argument("frame bytes of the wrong size");
  }
  for (int32_t y = 0; y < height; ++y) {
    std::memcpy(frame.Row(y), bytes.data() + size_t(y) * frame.rowDataBytes(),
                frame.rowDataBytes());
  }
  return frame;
}

hostkit::Frame Convert(const hostkit::Frame& frame, uint32_t format) {
  hostkit::Frame converted(format, frame.width(), frame.height());
  const int32_t result = PixelConvert(
      frame.Row(0), frame.rowBytes(), MapHostPixelFormat(frame.pixelFormat()), converted.Row(0),
      converted.rowBytes(), MapHostPixelFormat(format), frame.width(), frame.height(), 4);
  if (result != 0) throw std::runtime_error("conversion refused");
  return converted;
}

hostkit::Frame RenderThroughHost(const hostkit::Frame& input, const IndexValues& values,
                                 const hostkit::RenderOptions& options) {
  hostkit::Host host(PluginPath());
  host.Start();
  hostkit::ParamValues paramValues = hostkit::DefaultParamValues(host.params());
  // at() throws for an index past the end, and for a negative one, which turns into a huge size_t.
  // If an index occurs twice, the later value wins.
  for (const auto& [index, value] : values) paramValues.values.at(size_t(index)) = value;
  hostkit::Frame output(input.pixelFormat(), input.width(), input.height());
  const hostkit::CommandResult result = host.Render(input, output, options, paramValues);
  if (!result.ok()) throw std::runtime_error(result.Describe());
  return output;
}

}  // namespace cli_test
