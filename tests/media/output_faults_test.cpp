// A write that fails part-way, at a file size limit or on a full file system, leaves the file
// that was there before as it was and nothing beside it, whatever kind of output was written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "media_test_support.h"

namespace {

using cli_test::RunResult;

class OutputFaults : public cli_test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    Ok("$LC testcard card.png --size 320x240");
  }
  void TearDown() override {
    if (mounted_) Run("umount small");
    CliTest::TearDown();
  }
  RunResult Run(const std::string& command) { return media_test::Shell(dir_.string(), command); }
  void Ok(const std::string& command) {
    const RunResult run = Run(command);
    ASSERT_EQ(run.exitCode, 0) << command << ": " << run.err;
  }
  static std::string Text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Runs command, which must fail with one line holding each fragment and leave output with the
  // text "earlier" it held before and no other file in its directory but those listed.
  void ExpectKept(const std::string& command, const std::string& output,
                  const std::vector<std::string>& fragments,
                  const std::vector<std::string>& directoryFiles) {
    std::ofstream(Path(output)) << "earlier";
    const RunResult run = Run(command);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
    for (const std::string& fragment : fragments) {
      EXPECT_NE(run.err.find(fragment), std::string::npos) << fragment << " not in: " << run.err;
    }
    EXPECT_EQ(Text(Path(output)), "earlier");
    std::vector<std::string> listed;
    const std::filesystem::path directory = std::filesystem::path(Path(output)).parent_path();
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      listed.push_back(entry.path().filename().string());
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, directoryFiles);
  }
  bool mounted_ = false;
};

// The PNG and SGI writers do not report a short write and the JPEG library ends the process on
// one; the others report it. Whatever the writer, the limit is named.
TEST_F(OutputFaults, FileSizeLimitKeepsTheEarlierOutput) {
  struct Case {
    std::string output;
    std::string command;
    std::string reason = "File too large";
  };
  const std::vector<Case> cases = {
      {"out.png", "render card.png out.png"},
      {"out.jpg", "render card.png out.jpg"},
      {"out.exr", "render card.png out.exr"},
      {"out.tif", "render card.png out.tif"},
      // The SGI, BMP and Targa writers seek past the limit and leave the file at its header.
      {"out.sgi", "render card.png out.sgi"},
      {"out.bmp", "render card.png out.bmp"},
      {"out.tga", "render card.png out.tga"},
      {"out.raw", "render card.png out.raw"},
      {"out.0000.png", "render card.png out.mkv -q && $LC render out.mkv out.%04d.png -q"},
      {"plot.png", "plot plot.png"},
      {"plot.jpg", "plot plot.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    // The video made first for the sequence case is written before the limit.
    const std::string limited =
        c.output == "out.0000.png"
            ? "$LC render card.png out.mkv -q && ulimit -f 4 && $LC render out.mkv out.%04d.png -q"
            : "ulimit -f 4; $LC " + c.command;
    std::vector<std::string> files = {"card.png", c.output};
    if (c.output == "out.0000.png") files = {"card.png", "out.0000.png", "out.mkv"};
    ExpectKept(limited, c.output, {c.output, c.reason}, files);
    std::filesystem::remove(Path(c.output));
    std::filesystem::remove(Path("out.mkv"));
  }
}

TEST_F(OutputFaults, FullFileSystemKeepsTheEarlierOutputAndPreset) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  Ok("mkdir small");
  if (Run("mount -t tmpfs -o size=64k tmpfs small").exitCode != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  mounted_ = true;
  Ok("$LC testcard big.png --size 1920x1080");
  // What is left of the file system after the earlier files is filled up.
  for (const char* name : {"small/out.png", "small/out.jpg", "small/preset.json"}) {
    std::ofstream(Path(name)) << "earlier";
  }
  Run("cat /dev/zero > small/filler 2>/dev/null");
  const std::vector<std::string> files = {"filler", "out.jpg", "out.png", "preset.json"};
  for (const std::string output : {"small/out.png", "small/out.jpg"}) {
    SCOPED_TRACE(output);
    ExpectKept("$LC render big.png " + output, output, {output, "No space left on device"}, files);
  }
  ExpectKept("$LC render card.png - -q --set Soften=3 --save-preset small/preset.json >/dev/null",
             "small/preset.json", {"small/preset.json", "No space left on device"}, files);
}

}  // namespace
