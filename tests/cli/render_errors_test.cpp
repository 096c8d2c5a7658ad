// lumacurve render refusing: every error exits non-zero with one line on standard error that
// names what is at fault, and leaves no output and no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vxfx/vxfx_suites.h>

#include <fstream>

#include "cli_test_support.h"

namespace {

using cli_test::RunLumacurve;

// One command line that must be refused. The name serves only to label failures in the trace.
struct ErrorCase {
  std::string name;
  std::vector<std::string> args;       // "{dir}/" is replaced by the test directory
  std::vector<std::string> fragments;  // each must appear in the error line
};

// The tests share a set of input files made afresh for each of them. ExpectEachRefused compares
// the directory with a fixed list of those names, so a file added in SetUp has to be added to that
// list too, in name order.
class RenderErrors : public cli_test::CliTest {
 protected:
  void SetUp() override {
    // gtest calls only the most derived SetUp, so the base class's has to be called from here.
    CliTest::SetUp();
    // The picture has 8 × 4 = 32 pixels, one more than the limit of 31 that the pixel limit cases
    // set.
    cli_test::Picture<uint8_t> picture{8, 4, 3, std::vector<uint8_t>(8 * 4 * 3, 100)};
    cli_test::WritePicture(Path("in.png"), picture, OIIO::TypeDesc::UINT8);
    // 8x4 working-format pixels: 512 bytes.
    cli_test::WriteBytes(Path("in.raw"), std::vector<std::byte>(512, std::byte{0}));
    // Soften is a known parameter and Sharpen is not, so the preset fails on its second key and
    // the error has to name that one.
    std::ofstream(Path("preset.json")) << R"({"parameters": {"Soften": 2, "Sharpen": 1}})";
    std::ofstream(Path("broken.json")) << R"({"parameters": {"Soften": 2,)";
    // 1e999 is well-formed JSON, but the largest double is about 1.8e308, so the number itself has
    // to be refused.
    std::ofstream(Path("huge.json")) << R"({"parameters": {"Soften": 1e999}})";
    std::ofstream(Path("checkbox.json")) << R"({"parameters": {"Soften": true}})";
    // The two keys differ as JSON but name one parameter, as letter case does not count. Their
    // frames, 0 and 9, do not collide, so it is the second key that is refused and not a repeated
    // frame.
    std::ofstream(Path("twice.json"))
        << R"({"keyframes": {"Soften": {"0": 1}, "soften": {"9": 2}}})";
    // An empty directory with a picture's name, for the case where the output path is already a
    // directory.
    std::filesystem::create_directory(Path("taken.png"));
  }

  // Runs lumacurve with leading followed by each case's arguments, and checks that it refuses
  // with one line naming the fault and leaves the directory as it was.
  void ExpectEachRefused(const std::vector<std::string>& leading,
                         const std::vector<ErrorCase>& cases) const {
    for (const ErrorCase& error : cases) {
      SCOPED_TRACE(error.name);
      std::vector<std::string> args = leading;
      for (std::string arg : error.args) {
        // Only a leading "{dir}/" is replaced: its six characters are cut, so "{dir}/in.png"
        // becomes Path("in.png"), while "/dev/zero" or "--set" passes through unchanged.
        if (arg.rfind("{dir}/", 0) == 0) arg = Path(arg.substr(6));
        args.push_back(arg);
      }
      const cli_test::RunResult run = RunLumacurve(args);
      // Any non-zero code will do here; the tests that need a particular one check it themselves.
      EXPECT_NE(run.exitCode, 0);
      EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
      for (const std::string& fragment : error.fragments) {
        EXPECT_NE(run.err.find(fragment), std::string::npos) << fragment << " not in: " << run.err;
      }
      // Checked after each case, so the trace names the first one that leaves a file behind. The
      // cases share one directory, so such a file fails the later ones as well. Only names are
      // compared, not contents.
      EXPECT_EQ(Files(),
                (std::vector<std::string>{"broken.json", "checkbox.json", "huge.json", "in.png",
                                          "in.raw", "preset.json", "taken.png", "twice.json"}));
      EXPECT_TRUE(std::filesystem::is_empty(Path("taken.png")));
    }
  }
};

// Each case adds options to one valid command, so the added option is the only thing at fault. The
// values sit close to the edge where there is one: Soften ends at 50 and gets 51, Invert ends at 3
// and gets 4. The key 5 picks a parameter by number and lands on a group, which has no value to
// set.
TEST_F(RenderErrors, OneLineNamingTheFaultAndNoOutput) {
  const std::vector<ErrorCase> cases = {
      {"unknown key", {"--set", "Sharpen=3"}, {"\"Sharpen\"", "lumacurve params"}},
      {"ambiguous key",
       {"--set", "Start Threshold=3"},
       {"\"Start Threshold\"", "ambiguous", "Hue/Hue/Start Threshold",
        "Saturation/Saturation/Start Threshold", "Luma/Luma/Start Threshold"}},
      {"out of range", {"--set", "Soften=51"}, {"\"Soften\"", "0 to 50"}},
      {"not a number", {"--set", "Soften=lots"}, {"\"Soften\"", "lots", "0 to 50"}},
      {"checkbox value", {"--set", "Show Mask=maybe"}, {"\"Show Mask\"", "maybe", "on", "off"}},
      {"popup value", {"--set", "Output=Mask"}, {"\"Output\"", "Composite", "Luma"}},
      {"popup number", {"--set", "Invert=4"}, {"\"Invert\"", "1 to 3"}},
      {"group", {"--set", "5=1"}, {"\"5\""}},
      {"no equals sign", {"--set", "Soften"}, {"Soften", "KEY=VALUE"}},
      {"preset key", {"--preset", "{dir}/preset.json"}, {"preset.json", "\"Sharpen\""}},
      {"preset JSON", {"--preset", "{dir}/broken.json"}, {"broken.json", "JSON"}},
      // The parser quotes the byte it stopped at, here a PNG's first.
      {"preset that is a picture", {"--preset", "{dir}/in.png"}, {"in.png", "JSON", "'\\x89'"}},
      {"preset number beyond double", {"--preset", "{dir}/huge.json"}, {"huge.json", "1e999"}},
      {"keyframes under two keys",
       {"--preset", "{dir}/twice.json"},
       {"twice.json", "\"soften\"", "has keyframes under \"Soften\" already"}},
      {"missing preset", {"--preset", "{dir}/none.json"}, {"none.json", "No such file"}},
      {"checkbox value for a slider",
       {"--preset", "{dir}/checkbox.json"},
       {"checkbox.json", "true", "checkbox", "Soften"}},
      {"pixel format", {"--pixel-format", "RGBA"}, {"RGBA", "VUya"}},
      {"downsample", {"--downsample", "0/1,1/1"}, {"--downsample", "0/1,1/1"}},
      {"pixel aspect", {"--pixel-aspect", "1/0"}, {"--pixel-aspect", "1/0"}},
      {"depth", {"--depth", "12"}, {"--depth", "12"}},
      {"depth the format cannot hold", {"--depth", "float"}, {"--depth float", "out.png"}},
      {"raw size without raw input", {"--raw-size", "8x4"}, {"--raw-size", "in.png"}},
  };
  ExpectEachRefused({"render", Path("in.png"), Path("out.png")}, cases);
}

// The sizes in the errors follow from the pixel formats. The working format takes 16 bytes a
// pixel, so 9x4 needs 576 bytes where the file has 512; bgra takes 4, so 8x4 needs 128. A
// downsample of 4/1 both ways turns 8x4 into 32x16, which is 512 pixels and above the limit of 500
// although the input has only 32.
TEST_F(RenderErrors, InputsAndOutputsAtFault) {
  // In the case of too long rows, 2147483647 squared is about 4.6e18 and stays under the limit of
  // 9e18, so the pixel limit lets it pass and the row length has to be caught on its own. The
  // output "./in.png" is spelled differently from the input, so comparing the two paths as text
  // would not find that they are the same file.
  const std::vector<ErrorCase> cases = {
      {"missing input", {"render", "{dir}/missing.png", "{dir}/out.png"}, {"missing.png"}},
      {"not an image", {"render", "{dir}/preset.json", "{dir}/out.png"}, {"preset.json"}},
      {"raw of the wrong size",
       {"render", "{dir}/in.raw", "{dir}/out.raw", "--raw-size", "9x4"},
       {"in.raw", "576", "512"}},
      {"raw of another format's size",
       {"render", "{dir}/in.raw", "{dir}/out.raw", "--raw-size", "8x4", "--pixel-format", "bgra"},
       {"in.raw", "128", "512"}},
      {"bad raw size",
       {"render", "{dir}/in.raw", "{dir}/out.raw", "--raw-size", "8by4"},
       {"--raw-size", "8by4"}},
      {"raw rows too long for a frame",
       {"render", "{dir}/in.raw", "{dir}/out.raw", "--raw-size", "2147483647x2147483647",
        "--max-pixels", "9000000000000000000"},
       {"in.raw", "2147483647", "too long"}},
      {"raw size above the pixel limit",
       {"render", "{dir}/in.raw", "{dir}/out.raw", "--raw-size", "8x4", "--max-pixels", "31"},
       {"in.raw", "8x4", "31", "--max-pixels"}},
      {"picture above the pixel limit",
       {"render", "{dir}/in.png", "{dir}/out.png", "--max-pixels", "31"},
       {"in.png", "8x4", "31", "--max-pixels"}},
      {"no pixels allowed",
       {"render", "{dir}/in.png", "{dir}/out.png", "--max-pixels", "0"},
       {"--max-pixels", "0"}},
      {"proxy above the pixel limit",
       {"render", "{dir}/in.png", "{dir}/out.png", "--downsample", "4/1,4/1", "--max-pixels",
        "500"},
       {"in.png", "--downsample", "32x16", "512", "500"}},
      {"raw proxy above the pixel limit",
       {"render", "{dir}/in.raw", "{dir}/out.raw", "--raw-size", "8x4", "--downsample", "4/1,4/1",
        "--max-pixels", "500"},
       {"in.raw", "--downsample", "32x16", "500"}},
      {"negative pixel limit",
       {"render", "{dir}/in.png", "{dir}/out.png", "--max-pixels", "-5"},
       {"--max-pixels", "-5"}},
      {"device as input",
       {"render", "/dev/zero", "{dir}/out.png"},
       {"/dev/zero", "not a regular file"}},
      {"device as preset",
       {"render", "{dir}/in.png", "{dir}/out.png", "--preset", "/dev/zero"},
       {"/dev/zero", "not a regular file"}},
      {"zero raw size",
       {"render", "{dir}/in.raw", "{dir}/out.raw", "--raw-size", "0x4"},
       {"--raw-size", "0x4"}},
      {"raw without size", {"render", "{dir}/in.raw", "{dir}/out.raw"}, {"--raw-size", "in.raw"}},
      {"16-bit integers into OpenEXR",
       {"render", "{dir}/in.png", "{dir}/out.exr", "--depth", "16"},
       {"--depth 16", "out.exr", "floats"}},
      {"depth for raw output",
       {"render", "{dir}/in.png", "{dir}/out.raw", "--depth", "8"},
       {"--depth", "out.raw"}},
      {"unwritable directory",
       {"render", "{dir}/in.png", "{dir}/no-such-dir/out.png"},
       {"no-such-dir/out.png"}},
      {"output is a directory", {"render", "{dir}/in.png", "{dir}/taken.png"}, {"taken.png"}},
      {"output is the input", {"render", "{dir}/in.png", "{dir}/./in.png"}, {"is the input"}},
      {"preset saved over the output",
       {"render", "{dir}/in.png", "{dir}/out.png", "--save-preset", "{dir}/out.png"},
       {"--save-preset", "out.png", "output"}},
      {"preset saved over the input",
       {"render", "{dir}/in.png", "{dir}/out.png", "--save-preset", "{dir}/in.png"},
       {"--save-preset", "in.png", "input"}},
      {"preset saved as a curves file",
       {"render", "{dir}/in.png", "{dir}/out.png", "--save-preset", "{dir}/grade.acv"},
       {"--save-preset", "grade.acv", "curves file"}},
      {"preset into a missing directory",
       {"render", "{dir}/in.png", "{dir}/out.png", "--save-preset", "{dir}/none/p.json"},
       {"none/p.json"}},
      {"unknown output format", {"render", "{dir}/in.png", "{dir}/out.xyz"}, {"out.xyz"}},
      {"missing output", {"render", "{dir}/in.png"}, {"OUTPUT"}},
      {"unknown option", {"render", "{dir}/in.png", "{dir}/out.png", "--sharpen"}, {"--sharpen"}},
  };
  // Nothing leads here, because each case spells out its whole command line.
  ExpectEachRefused({}, cases);
  // A limit from the environment is named as such, and so is the picture it keeps out.
  const cli_test::RunResult limited =
      RunLumacurve({"render", Path("in.png"), Path("out.png")}, {"LUMACURVE_MAX_PIXELS=31"});
  EXPECT_EQ(limited.exitCode, 1);
  EXPECT_NE(limited.err.find("in.png"), std::string::npos) << limited.err;
  // The 32 pixels of in.png exceed 31. The message has to give the variable's name where the cases
  // above expect --max-pixels.
  EXPECT_NE(limited.err.find("above the limit of 31 (LUMACURVE_MAX_PIXELS)"), std::string::npos)
      << limited.err;
}

TEST_F(RenderErrors, AFailedRenderLeavesAnExistingOutputAlone) {
  // The temporary stream is destroyed at the end of the statement, so the text is on file before
  // lumacurve starts.
  std::ofstream(Path("out.png")) << "earlier";
  const cli_test::RunResult run =
      RunLumacurve({"render", Path("in.png"), Path("out.png"), "--set", "Soften=99"});
  EXPECT_NE(run.exitCode, 0);
  std::ifstream file(Path("out.png"));
  std::string text;
  // If the output had been removed, text would stay empty and the comparison below would fail, so
  // this covers deletion as well as overwriting.
  std::getline(file, text);
  EXPECT_EQ(text, "earlier");
}

// A device or a FIFO in an output's place is not replaced by a regular file (/dev/null would be).
TEST_F(RenderErrors, AnOutputThatIsNoRegularFileIsLeftInPlace) {
  // Fatal, because without the FIFO the path would be free and the render could simply create a
  // regular file there.
  ASSERT_EQ(mkfifo(Path("fifo.png").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Path("fifo.json").c_str(), 0600), 0);
  // The two places a render writes to: the picture and the saved preset. Opening a FIFO for
  // writing normally waits for a reader, and there is none here, so a render that opened it before
  // checking its type would hang.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"render", Path("in.png"), Path("fifo.png")},
        std::vector<std::string>{"render", Path("in.png"), Path("out.png"), "--save-preset",
                                 Path("fifo.json")}}) {
    const cli_test::RunResult run = RunLumacurve(args);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo.png")));
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo.json")));
  // The second run names a good picture output and a bad preset path, and must write neither.
  EXPECT_FALSE(std::filesystem::exists(Path("out.png")));
}

// An output replaced keeps its permissions, as a file written into would; through a symbolic link
// the file it names is replaced and the link stays. A file the process may not write is refused
// (only a user that is not root can be kept out of one).
TEST_F(RenderErrors, AReplacedOutputKeepsItsPermissionsAndItsLink) {
  // The renders share one grade, so that their outputs can be compared byte for byte further down.
  const std::vector<std::string> grade = {"--set", "9=200"};
  const auto render = [&](const std::string& output) {
    std::vector<std::string> args = {"render", Path("in.png"), Path(output)};
    args.insert(args.end(), grade.begin(), grade.end());
    return RunLumacurve(args);
  };
  ASSERT_EQ(render("kept.png").exitCode, 0);
  // The first render created the file; this mode is then set by hand so that the second render has
  // one to keep. 0640 differs from the 0644 that a new file gets under the common umask of 022.
  std::filesystem::permissions(Path("kept.png"), std::filesystem::perms(0640));
  ASSERT_EQ(render("kept.png").exitCode, 0);
  EXPECT_EQ(std::filesystem::status(Path("kept.png")).permissions(), std::filesystem::perms(0640));

  std::filesystem::copy_file(Path("in.png"), Path("real.png"));
  // A relative link target is resolved from the link's own directory, not from the working
  // directory of the process, so the render has to follow it that way.
  std::filesystem::create_symlink("real.png", Path("link.png"));
  ASSERT_EQ(render("link.png").exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.png")));
  // real.png began as a copy of the input, so matching kept.png shows that the render reached the
  // file behind the link. It also needs equal renders to give equal bytes.
  EXPECT_TRUE(cli_test::ReadBytes(Path("real.png")) == cli_test::ReadBytes(Path("kept.png")));

  // This leaves the whole test, so a check that should run for root as well has to go above it.
  if (geteuid() == 0) return;
  // Renaming a new file over an old one needs write permission on the directory only, so a
  // read-only output is refused only if the file's own permissions are looked at.
  std::filesystem::permissions(Path("kept.png"), std::filesystem::perms(0444));
  const cli_test::RunResult readOnly = render("kept.png");
  EXPECT_EQ(readOnly.exitCode, 1);
  EXPECT_NE(readOnly.err.find("Permission denied"), std::string::npos) << readOnly.err;
}

}  // namespace
