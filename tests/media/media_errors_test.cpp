// What goes wrong in a batch render is one clear line and a non-zero exit, and no output is
// left behind half-written: bad patterns and options, missing frames, codecs and containers the
// libraries lack, signals, full disks and frames cut short.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vxfx/vxfx_suites.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "media_test_support.h"

extern char** environ;

namespace {

using cli_test::RunResult;

// Starts lumacurve with args, pipeEnds[slot] as its standard input (slot 0) or output (slot 1),
// the other end closed in the child, and standard error written to errorsPath; 0 when it could
// not start.
pid_t StartLumacurve(std::vector<std::string> args, const int pipeEnds[2], int slot,
                     const std::string& errorsPath) {
  const std::string program = cli_test::BuildDir() + "/lumacurve";
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[slot], slot);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1 - slot]);
  posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : 0;
}

class MediaErrors : public cli_test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    Ok("ffmpeg -v error -f lavfi -i testsrc2=size=48x32:rate=25:duration=0.24 -f lavfi -i "
       "sine=duration=0.24 -pix_fmt yuv422p10le -c:v ffv1 -c:a pcm_s16le in.mkv");
    Ok("$LC render in.mkv in.%04d.png -q");
  }
  RunResult Run(const std::string& command) { return media_test::Shell(dir_.string(), command); }
  void Ok(const std::string& command) {
    const RunResult run = Run(command);
    ASSERT_EQ(run.exitCode, 0) << command << ": " << run.err;
  }
  // A refusal: a non-zero exit and one line holding every fragment.
  static void ExpectRefusedInOneLine(const RunResult& run,
                                     const std::vector<std::string>& fragments) {
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
    for (const std::string& fragment : fragments) {
      EXPECT_NE(run.err.find(fragment), std::string::npos) << fragment << " not in: " << run.err;
    }
  }
  // The scratch directory holds nothing but the inputs.
  void ExpectOnlyInputs() {
    std::vector<std::string> expected;
    for (int f = 0; f < 6; ++f) expected.push_back("in.000" + std::to_string(f) + ".png");
    expected.push_back("in.mkv");
    EXPECT_EQ(Files(), expected);
  }
};

TEST_F(MediaErrors, OneLineNamingWhatIsAtFault) {
  struct Case {
    std::string name;
    std::string args;
    std::vector<std::string> fragments;
  };
  const std::vector<Case> cases = {
      {"malformed pattern", "in.%s.png out.%04d.png", {"in.%s.png", "frame number"}},
      {"two frame numbers", "in.%04d.png out.%04d.#.png", {"out.%04d.#.png", "more than one"}},
      {"no frames match", "none.%04d.png out.%04d.png", {"none.%04d.png"}},
      {"missing frame", "in.%04d.png out.%04d.png --frames 4-7", {"frame 6", "in.0006.png"}},
      {"bad frame list", "in.%04d.png out.%04d.png --frames 5-2", {"--frames", "5-2"}},
      {"sequence into one picture", "in.%04d.png out.png", {"out.png", "pattern"}},
      {"missing still picture or video", "none.gif out.png", {"none.gif", "No such file"}},
      {"unknown codec", "in.mkv out.mkv --codec nonsense", {"--codec", "nonsense"}},
      {"codec the container lacks", "in.mkv out.mp4 --codec ffv1", {"mp4", "ffv1"}},
      {"stream the container lacks", "in.mkv out.mp4", {"mp4", "audio stream #1", "pcm_s16le"}},
      {"pixel format the encoder lacks", "in.mkv out.mov --pix-fmt yuv420p", {"yuv420p"}},
      {"crf for an encoder without one", "in.mkv out.mkv --crf 18", {"--crf", "ffv1"}},
      {"crf not a number", "in.mkv out.mkv --crf nan", {"--crf", "nan"}},
      {"negative crf", "in.mkv out.mkv --crf -5", {"--crf", "-5"}},
      {"crf beyond the encoder's scale",
       "in.mkv out.mkv --codec libx264 --crf 52",
       {"--crf", "52", "libx264", "0 to 51"}},
      {"quality beyond any quantiser", "in.mkv out.mkv --quality 1e9", {"--quality", "277"}},
      {"video option for pictures", "in.%04d.png out.%04d.png --codec ffv1", {"--codec"}},
      {"resume into a video", "in.%04d.png out.mkv --resume", {"--resume"}},
      {"resume from a video into a video", "in.mkv out.mkv --resume", {"--resume"}},
      {"frames of a video into a video", "in.mkv out.mkv --frames 1", {"--frames", "out.mkv"}},
      {"frames of a video into one picture", "in.mkv out.png --frames 1-2", {"out.png", "N"}},
      {"a frame beyond a video's end",
       "in.mkv out.%04d.png --frames 1000",
       {"--frames", "in.mkv", "no frame 1000"}},
      {"skipping missing frames of a whole video",
       "in.mkv out.%04d.png --skip-missing",
       {"--skip-missing"}},
      {"unknown container", "in.mkv out.nosuchformat", {"out.nosuchformat"}},
      {"zero jobs", "in.mkv out.mkv -j 0", {"-j"}},
      {"output pattern naming the input frames", "in.%04d.png ./in.#.png", {"names the input"}},
      {"preset over an input frame",
       "in.%04d.png out.%04d.png --save-preset in.0002.png",
       {"--save-preset", "in.0002.png", "input"}},
      {"preset over the output, spelled otherwise",
       "in.mkv out.mkv --save-preset ./out.mkv",
       {"--save-preset", "output"}},
      {"raw stream without size", "- out.mkv", {"--raw-size"}},
      {"video above the pixel limit",
       "in.mkv out.mkv --max-pixels 1535",
       {"in.mkv", "48x32", "1535"}},
      {"raw stream above the pixel limit",
       "- out.mkv --raw-size 48x32 --max-pixels 1535",
       {"48x32", "1535"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefusedInOneLine(Run("$LC render " + c.args + " </dev/null"), c.fragments);
    ExpectOnlyInputs();
  }
}

// One frame's output may be another frame's input: frame 1 of "x%d.png" into "x1%d.png" would
// replace frame 11's input. That is refused before anything is written.
TEST_F(MediaErrors, AnOutputFrameOverAnotherFramesInputIsRefused) {
  Ok("$LC testcard x1.png --size 32x18 && $LC testcard x11.png --size 16x8");
  const std::vector<std::byte> before = cli_test::ReadBytes(Path("x11.png"));
  const RunResult run = Run("$LC render 'x%d.png' 'x1%d.png' -q");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("for frame 1, the input frame \"x11.png\""), std::string::npos) << run.err;
  EXPECT_TRUE(cli_test::ReadBytes(Path("x11.png")) == before);
  EXPECT_FALSE(std::filesystem::exists(Path("x111.png")));
}

// What only the muxer's header or the encoder's opening would refuse, and say no more than
// "Invalid argument" of, is named before anything is rendered.
TEST_F(MediaErrors, RefusalsOfTheMuxerAndTheEncoderNameTheirCause) {
  Ok("ffmpeg -v error -f lavfi -i testsrc2=size=48x32:rate=25:duration=0.24 -f lavfi -i "
     "sine=duration=0.24 -c:v ffv1 -c:a flac flac.mkv");
  Ok("ffmpeg -v error -f lavfi -i testsrc2=size=48x32:rate=12:duration=0.5 -c:v ffv1 12fps.mkv");
  const std::vector<std::string> inputs = Files();
  struct Case {
    std::string args;
    std::vector<std::string> fragments;
  };
  const std::vector<Case> cases = {
      {"flac.mkv out.mov", {"\"out.mov\"", "mov file cannot hold audio stream #1 (flac)"}},
      {"flac.mkv out.mp4", {"\"out.mp4\"", "audio stream #1 (flac) only as an experimental"}},
      {"12fps.mkv out.mpg", {"mpeg1video encoder takes only", "24000/1001, 24, 25", "not 12"}},
      {"in.mkv out.mkv --codec libx264 --pix-fmt yuv420p --downsample 1/3,1/3",
       {"libx264", "even width and height", "16x11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ExpectRefusedInOneLine(Run("$LC render " + c.args), c.fragments);
    EXPECT_EQ(Files(), inputs);
  }
}

// lumacurve reading raw frames from a pipe the test holds open, so that the render is certainly
// under way, and waiting, when the signal comes.
TEST_F(MediaErrors, SignalStopsTheRenderAndRemovesTheOutput) {
  const std::vector<std::pair<int, int>> cases = {
      {SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}};
  for (const auto& [signalNumber, exitStatus] : cases) {
    SCOPED_TRACE(strsignal(signalNumber));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string errors = Path(".err");
    const pid_t pid = StartLumacurve({"render", "-", Path("out.mkv"), "--raw-size", "48x32",
                                      "--pixel-format", "Bgra", "-j", "2"},
                                     pipeEnds, 0, errors);
    ASSERT_GT(pid, 0);
    close(pipeEnds[0]);
    const std::vector<std::byte> frame(48 * 32 * 8, std::byte{0x40});
    ASSERT_EQ(write(pipeEnds[1], frame.data(), frame.size()), ssize_t(frame.size()));
    // The output's temporary file appears once the first frame is in.
    const auto started = [&] {
      for (const std::string& name : Files()) {
        if (name.rfind(".lumacurve-", 0) == 0) return true;
      }
      return false;
    };
    for (int i = 0; i < 500 && !started(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(started());
    kill(pid, signalNumber);
    int status = 0;
    waitpid(pid, &status, 0);
    close(pipeEnds[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), exitStatus);
    const std::vector<std::byte> text = cli_test::ReadBytes(errors);
    const std::string err(reinterpret_cast<const char*>(text.data()), text.size());
    EXPECT_EQ(cli_test::LineCount(err), 1u) << err;
    EXPECT_NE(err.find("interrupted"), std::string::npos) << err;
    std::filesystem::remove(errors);
    ExpectOnlyInputs();
  }
}

// Raw frames out to a pipe whose reader stopped reading: the render waits on the full pipe when
// the signal comes, and must stop at once all the same, with the signal's exit status.
TEST_F(MediaErrors, SignalStopsARenderWaitingOnAStalledOutputPipe) {
  Ok("ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25:duration=1 -c:v ffv1 big.mkv");
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t pid =
      StartLumacurve({"render", Path("big.mkv"), "-", "-q", "-j", "2"}, pipeEnds, 1, "/dev/null");
  ASSERT_GT(pid, 0);
  close(pipeEnds[1]);
  // The render writes far more than the pipe holds: once the pipe is half full and a while has
  // passed, the render waits on it.
  const int capacity = fcntl(pipeEnds[0], F_GETPIPE_SZ);
  int unread = 0;
  for (int i = 0; i < 500 && unread < capacity / 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ioctl(pipeEnds[0], FIONREAD, &unread), 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the render ended before the signal";
  kill(pid, SIGTERM);
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Closing the pipe ends a render that did not stop, for the test to go on.
  close(pipeEnds[0]);
  if (!ended) waitpid(pid, &status, 0);
  EXPECT_TRUE(ended) << "the render went on for 3 s after the signal";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 143);
}

TEST_F(MediaErrors, FailedWritesAndShortFramesLeaveNoOutput) {
  struct Case {
    std::string name;
    std::string command;
    std::vector<std::string> fragments;
  };
  const std::vector<Case> cases = {
      {"file size limit, video", "ulimit -f 1; $LC render in.mkv out.mkv -q", {"out.mkv"}},
      {"file size limit, frame files",
       "ulimit -f 1; $LC render in.mkv out.%04d.raw -q",
       {"out.0000.raw"}},
      {"full disk on standard output",
       "$LC render in.mkv - --pixel-format Bgra -q >/dev/full",
       {"standard output"}},
      {"frame cut short",
       "head -c 18000 /dev/zero | $LC render - out.mkv --raw-size 48x32 -q "
       "--pixel-format Bgra",
       {"frame 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = Run(c.command);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
    for (const std::string& fragment : c.fragments) {
      EXPECT_NE(run.err.find(fragment), std::string::npos) << fragment << " not in: " << run.err;
    }
    ExpectOnlyInputs();
  }
}

}  // namespace

// A damaged file that still decodes is rendered, with a word on each kind of damage: a file cut
// short of what its header declares, frames the decoder marks as patched up, and errors it gets
// past without a mark (an FFV1 slice whose checksum fails).
TEST_F(MediaErrors, DamageThatStillDecodesIsWarnedAbout) {
  // One bit of the byte in the middle of a file flipped.
  const auto flipMiddleBit = [&](const std::string& from, const std::string& to) {
    Ok("cp " + from + " " + to + " && at=$(( $(stat -c %s " + from + ") / 2 )) && " +
       "byte=$(od -An -tu1 -j $at -N1 " + from + ") && " +
       "printf \"\\\\$(printf %o $(( byte ^ 16 )))\" | " + "dd of=" + to +
       " bs=1 seek=$at conv=notrunc status=none");
  };
  Ok("ffmpeg -v error -f lavfi -i testsrc2=size=160x90:rate=25 -frames:v 200 -c:v ffv1 -slicecrc 1 "
     "long.mkv");
  Ok("head -c $(( $(stat -c %s long.mkv) / 2 )) long.mkv > cut.mkv");
  flipMiddleBit("long.mkv", "checksum.mkv");
  Ok("ffmpeg -v error -f lavfi -i testsrc2=size=320x180:rate=25 -frames:v 50 -c:v libx264 -g 25 "
     "h.mp4");
  flipMiddleBit("h.mp4", "damaged.mp4");
  const struct {
    std::string file;
    std::vector<std::string> fragments;
  } damages[] = {
      {"cut.mkv",
       {"\"cut.mkv\" ended after",
        "where its header says the video lasts until 8.00 s; the file "
        "may be cut short"}},
      {"checksum.mkv", {"covered up; the file may be damaged"}},
      // Whether the threaded H.264 decoder marks the frame it patched or only logs the error
      // depends on its threads' timing; either way the damage is named.
      {"damaged.mp4", {"\"damaged.mp4\": ", "covered up; the file may be damaged"}},
  };
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.file);
    const RunResult run = Run("$LC render " + damage.file + " damaged-out.mkv -q");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& fragment : damage.fragments) {
      EXPECT_NE(run.err.find(fragment), std::string::npos) << run.err;
    }
  }

  // Whole files say nothing, also where the file lasts longer than its video (its audio does).
  Ok("ffmpeg -v error -f lavfi -i testsrc2=size=48x32:rate=25:duration=1 -f lavfi -i "
     "sine=duration=3 -c:v ffv1 -c:a flac longer-audio.mkv");
  for (const std::string whole : {"long.mkv", "longer-audio.mkv"}) {
    const RunResult run = Run("$LC render " + whole + " whole-out.mkv -q");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "") << whole;
  }
}
