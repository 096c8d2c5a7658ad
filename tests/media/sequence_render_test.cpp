// Frame sequences through lumacurve render: each frame exactly as its own render, whatever the
// job count; frame lists, keyframes, --resume and --skip-missing; the summary line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "media_test_support.h"

namespace {

using cli_test::ReadBytes;
using cli_test::RunResult;

class SequenceRender : public cli_test::CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // Five 16-bit pictures with alpha, in.0001.png to in.0005.png, each different.
    for (int f = 1; f <= 5; ++f) {
      cli_test::Picture<uint16_t> picture{24, 12, 4, {}};
      for (int i = 0; i < 24 * 12 * 4; ++i) {
        picture.samples.push_back(uint16_t((i * 2749 + f * 9001) % 65536));
      }
      cli_test::WritePicture(Path("in.000" + std::to_string(f) + ".png"), picture,
                             OIIO::TypeDesc::UINT16);
    }
  }
  RunResult Run(const std::string& command) { return media_test::Shell(dir_.string(), command); }
  void Ok(const std::string& command) {
    const RunResult run = Run(command);
    ASSERT_EQ(run.exitCode, 0) << command << ": " << run.err;
  }
  // Frame f rendered on its own into single-f.tif.
  std::vector<std::byte> Single(int f, const std::string& args) {
    const std::string name = "single-" + std::to_string(f) + ".tif";
    Ok("$LC render in.000" + std::to_string(f) + ".png " + name + " " + args);
    return ReadBytes(Path(name));
  }
};

TEST_F(SequenceRender, EqualsPerFrameRendersAtAnyJobCount) {
  const RunResult run = Run("$LC render in.%04d.png out.#.tif -j 1 " + media_test::kEffectArgs);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Not a terminal: no progress line, only the summary.
  ASSERT_EQ(media_test::Lines(run.err).size(), 1u) << run.err;
  EXPECT_NE(run.err.find("5 frames in"), std::string::npos) << run.err;
  for (int f = 1; f <= 5; ++f) {
    EXPECT_TRUE(ReadBytes(Path("out.000" + std::to_string(f) + ".tif")) ==
                Single(f, media_test::kEffectArgs))
        << f;
  }
  const RunResult parallel =
      Run("$LC render in.%04d.png j4.@@@@.tif -j 4 -q " + media_test::kEffectArgs);
  ASSERT_EQ(parallel.exitCode, 0) << parallel.err;
  EXPECT_EQ(parallel.err, "");
  for (int f = 1; f <= 5; ++f) {
    const std::string n = "000" + std::to_string(f);
    EXPECT_TRUE(ReadBytes(Path("j4." + n + ".tif")) == ReadBytes(Path("out." + n + ".tif"))) << f;
  }
  // A frame list renders exactly its frames, into a pattern of other padding.
  Ok("$LC render in.%04d.png list.%d.tif --frames 2-4:2 -q " + media_test::kEffectArgs);
  EXPECT_TRUE(ReadBytes(Path("list.4.tif")) == ReadBytes(Path("out.0004.tif")));
  for (const std::string absent : {"list.1.tif", "list.3.tif", "list.5.tif"}) {
    EXPECT_FALSE(std::filesystem::exists(Path(absent))) << absent;
  }
  // One frame picked goes to one picture.
  Ok("$LC render in.%04d.png one.tif --frames 3 -q " + media_test::kEffectArgs);
  EXPECT_TRUE(ReadBytes(Path("one.tif")) == ReadBytes(Path("out.0003.tif")));
}

// Pictures written by several rendering threads at once get the permissions of any new file
// under the caller's umask, and no temporary file is left beside them.
TEST_F(SequenceRender, OutputsTakeTheUmaskAtAnyJobCount) {
  for (const char* jobs : {"1", "4"}) {
    Ok(std::string("umask 027 && $LC render in.%04d.png u") + jobs + ".#.tif -q -j " + jobs);
    for (int f = 1; f <= 5; ++f) {
      const std::string name = std::string("u") + jobs + ".000" + std::to_string(f) + ".tif";
      EXPECT_EQ(std::filesystem::status(Path(name)).permissions(), std::filesystem::perms(0640))
          << name;
    }
  }
  for (const std::string& name : Files()) EXPECT_NE(name.rfind(".lumacurve-", 0), 0u) << name;
}

TEST_F(SequenceRender, KeyframesInterpolateBetweenKeysAndHoldOutside) {
  std::ofstream(Path("keys.json")) << R"({"parameters": {"Soften": 1},
      "keyframes": {"Soften": {"4": 10, "2": 0}, "Show Mask": {"1": "off", "3": true}}})";
  const std::string curve = "--set 8=128 --set 9=200 --set 'Saturation/Start Threshold=10' ";
  Ok("$LC render in.%04d.png out.#.tif -q --preset keys.json " + curve);
  // Soften: frame 1 holds the first key, 3 lies half-way, 5 holds the last. The checkbox steps
  // from key to key: still off at frame 2, on from frame 3.
  const std::vector<std::pair<int, std::string>> expected = {{1, "Soften=0 --set 'Show Mask=off'"},
                                                             {2, "Soften=0 --set 'Show Mask=off'"},
                                                             {3, "Soften=5 --set 'Show Mask=on'"},
                                                             {5, "Soften=10 --set 'Show Mask=on'"}};
  for (const auto& [frame, settings] : expected) {
    EXPECT_TRUE(ReadBytes(Path("out.000" + std::to_string(frame) + ".tif")) ==
                Single(frame, curve + "--set " + settings))
        << frame;
  }
  // --set wins over the keyframes.
  Ok("$LC render in.%04d.png set.#.tif -q --frames 3 --preset keys.json --set Soften=7 " + curve);
  EXPECT_TRUE(ReadBytes(Path("set.0003.tif")) ==
              Single(3, curve + "--set Soften=7 --set 'Show Mask=on'"));
}

TEST_F(SequenceRender, ResumeAndSkipMissing) {
  std::filesystem::remove(Path("in.0003.png"));
  const RunResult missing = Run("$LC render in.%04d.png out.#.tif --frames 1-5 -q");
  EXPECT_EQ(missing.exitCode, 1);
  ASSERT_EQ(media_test::Lines(missing.err).size(), 1u) << missing.err;
  EXPECT_NE(missing.err.find("frame 3"), std::string::npos) << missing.err;
  EXPECT_NE(missing.err.find("in.0003.png"), std::string::npos) << missing.err;
  EXPECT_FALSE(std::filesystem::exists(Path("out.0001.tif")));

  Ok("$LC render in.%04d.png out.#.tif --frames 1-5 --skip-missing -q");
  EXPECT_FALSE(std::filesystem::exists(Path("out.0003.tif")));
  const std::vector<std::byte> fourth = ReadBytes(Path("out.0004.tif"));
  ASSERT_FALSE(fourth.empty());

  // Frame 2 counts as done; frame 4 was lost and is rendered again, to the same bytes.
  std::ofstream(Path("out.0002.tif")) << "done";
  std::filesystem::remove(Path("out.0004.tif"));
  Ok("$LC render in.%04d.png out.#.tif --skip-missing --resume -q");
  EXPECT_TRUE(ReadBytes(Path("out.0004.tif")) == fourth);
  const std::vector<std::byte> marker = ReadBytes(Path("out.0002.tif"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(marker.data()), marker.size()), "done");
}

// Frame 2 fails at its very end (its output's name is taken by a directory), frame 4 at its
// start (its picture is cut short): at any job count the report is frame 2's and the frames
// before it are written, as with one thread.
TEST_F(SequenceRender, TheLowestFailingFrameIsReportedAtAnyJobCount) {
  std::filesystem::create_directory(Path("out.0002.tif"));
  const std::vector<std::byte> whole = ReadBytes(Path("in.0004.png"));
  std::ofstream(Path("in.0004.png"), std::ios::binary)
      .write(reinterpret_cast<const char*>(whole.data()), 100);
  for (const int jobs : {1, 4, 4, 4}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove(Path("out.0001.tif"));
    const RunResult run = Run("$LC render in.%04d.png out.#.tif -q -j " + std::to_string(jobs));
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(media_test::Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("out.0002.tif"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(Path("out.0001.tif")));
  }
}

TEST_F(SequenceRender, SequenceToVideoAndBack) {
  Ok("$LC render in.%04d.png clip.mkv --frame-rate 24 -q");
  const RunResult frames =
      Run("ffprobe -v error -count_frames -show_entries stream=nb_read_frames,r_frame_rate,pix_fmt "
          "-of csv=p=0 clip.mkv");
  // 16-bit RGBA pictures go into lossless 16-bit RGB with alpha.
  EXPECT_EQ(frames.out, "gbrap16le,24/1,5\n");
  // A video's frames are numbered from 0; with the effect at its defaults (which change nothing)
  // the pictures come back sample for sample through lossless RGB video.
  Ok("$LC render clip.mkv back.%04d.png -q");
  for (int f = 0; f < 5; ++f) {
    OIIO::ImageSpec imageSpec;
    const auto back =
        cli_test::ReadPicture<uint16_t>(Path("back.000" + std::to_string(f) + ".png"), imageSpec);
    EXPECT_EQ(imageSpec.format, OIIO::TypeDesc::UINT16);
    const auto original =
        cli_test::ReadPicture<uint16_t>(Path("in.000" + std::to_string(f + 1) + ".png"), imageSpec);
    EXPECT_TRUE(back.samples == original.samples) << f;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("back.0005.png")));
}

// --frames picks frames of a video (numbered from 0) for pictures, one picture or raw frames;
// each comes out as in the render of the whole video, and decoding stops after the last.
TEST_F(SequenceRender, FramesPickedFromAVideo) {
  const std::string curve = "--set 8=100 --set 9=160 --set Soften=3 ";
  Ok("$LC render in.%04d.png clip.mkv --frame-rate 24 -q");
  Ok("$LC render clip.mkv all.%04d.tif -q " + curve);
  Ok("$LC render clip.mkv pick.%04d.tif --frames 3,1 -j 2 -q " + curve);
  for (int f = 0; f < 5; ++f) {
    SCOPED_TRACE(f);
    const std::string picked = "pick.000" + std::to_string(f) + ".tif";
    if (f == 1 || f == 3) {
      EXPECT_TRUE(ReadBytes(Path(picked)) ==
                  ReadBytes(Path("all.000" + std::to_string(f) + ".tif")));
    } else {
      EXPECT_FALSE(std::filesystem::exists(Path(picked)));
    }
  }
  // --resume renders only the picked frames whose output is missing.
  const std::vector<std::byte> third = ReadBytes(Path("pick.0003.tif"));
  std::filesystem::remove(Path("pick.0003.tif"));
  std::ofstream(Path("pick.0001.tif")) << "done";
  Ok("$LC render clip.mkv pick.%04d.tif --frames 3,1 --resume -q " + curve);
  EXPECT_TRUE(ReadBytes(Path("pick.0003.tif")) == third);
  const std::vector<std::byte> marker = ReadBytes(Path("pick.0001.tif"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(marker.data()), marker.size()), "done");
  const RunResult done = Run("$LC render clip.mkv all.%04d.tif --resume");
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_NE(done.err.find("all 5 frames"), std::string::npos) << done.err;

  Ok("$LC render clip.mkv one.tif --frames 4 -q " + curve);
  EXPECT_TRUE(ReadBytes(Path("one.tif")) == ReadBytes(Path("all.0004.tif")));

  const RunResult raw = Run("$LC render clip.mkv - --frames 2 --pixel-format bgra -q | wc -c");
  EXPECT_EQ(raw.out, std::to_string(24 * 12 * 4) + "\n") << raw.err;

  // Frames beyond the end: an error naming the first of them, or skipped.
  const RunResult beyond = Run("$LC render clip.mkv over.%04d.tif --frames 3-7 -q");
  EXPECT_EQ(beyond.exitCode, 1);
  ASSERT_EQ(media_test::Lines(beyond.err).size(), 1u) << beyond.err;
  EXPECT_NE(beyond.err.find("no frame 5: its frames are 0 to 4"), std::string::npos) << beyond.err;
  Ok("$LC render clip.mkv skip.%04d.tif --frames 3-7 --skip-missing -q");
  EXPECT_TRUE(std::filesystem::exists(Path("skip.0004.tif")));
  EXPECT_FALSE(std::filesystem::exists(Path("skip.0005.tif")));
}

}  // namespace
