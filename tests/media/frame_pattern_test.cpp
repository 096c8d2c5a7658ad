// Frame patterns, frame lists and the frames that exist on disk.
#include "frame_pattern.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "cli_test_support.h"

namespace {

using lumacurve::FramePath;
using lumacurve::ParseFrameList;
using lumacurve::ParseFramePattern;

TEST(FramePattern, NamesFramesAsPrintfAndWildcardsDo) {
  struct Case {
    std::string pattern;
    std::string frame7;  // empty: not a pattern
  };
  const std::vector<Case> cases = {
      {"a.%04d.exr", "a.0007.exr"},
      {"a.%d.exr", "a.7.exr"},
      {"a.%010d.exr", "a.0000000007.exr"},
      {"a.#.exr", "a.0007.exr"},
      {"a.@@@.exr", "a.007.exr"},
      {"a.#@.exr", "a.00007.exr"},
      {"a.####.exr", "a.0000000000000007.exr"},
      {"shot@2/a.%02d.png", "shot@2/a.07.png"},  // wildcards count in the file name only
      {"a.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto pattern = ParseFramePattern(c.pattern);
    ASSERT_EQ(pattern.has_value(), !c.frame7.empty());
    if (pattern) {
      EXPECT_EQ(FramePath(*pattern, 7), c.frame7);
    }
  }
  // Numbers beyond the padding keep all their digits.
  EXPECT_EQ(FramePath(*ParseFramePattern("a.@@.png"), 12345), "a.12345.png");
  for (const std::string bad : {"a.%04d.#.png", "a.%s.png", "a.#.@.png"}) {
    EXPECT_THROW(ParseFramePattern(bad), std::invalid_argument) << bad;
  }
}

TEST(FrameList, RangesStepsAndListsInTheOrderGiven) {
  EXPECT_EQ(ParseFrameList("--frames", "1-10,20,30-40:2"),
            (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 32, 34, 36, 38, 40}));
  EXPECT_EQ(ParseFrameList("--frames", "0-9x4"), (std::vector<int64_t>{0, 4, 8}));
  EXPECT_EQ(ParseFrameList("--frames", "7,3-5,4"), (std::vector<int64_t>{7, 3, 4, 5}));
  // The largest frame numbers end their ranges instead of wrapping round to the smallest.
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
  EXPECT_EQ(ParseFrameList("--frames", "9223372036854775807"), (std::vector<int64_t>{kLargest}));
  EXPECT_EQ(ParseFrameList("--frames", "9223372036854775805-9223372036854775807:2"),
            (std::vector<int64_t>{kLargest - 2, kLargest}));
  for (const std::string bad : {"", "5-1", "1-3:0", "1:2", "a", "-1", "1,,2", "1-", "0-99999999"}) {
    EXPECT_THROW(ParseFrameList("--frames", bad), std::invalid_argument) << bad;
  }
}

class ExistingFrames : public cli_test::CliTest {};

TEST_F(ExistingFrames, OnlyFilesWithTheRightPaddingCount) {
  for (const std::string name :
       {"a.0001.exr", "a.0010.exr", "a.12345.exr", "a.001.exr", "a.0002.exr.tmp", "b.0003.exr"}) {
    std::ofstream(Path(name)) << "x";
  }
  EXPECT_EQ(lumacurve::ExistingFrames(*ParseFramePattern(Path("a.#.exr"))),
            (std::vector<int64_t>{1, 10, 12345}));
  EXPECT_EQ(lumacurve::ExistingFrames(*ParseFramePattern(Path("a.%d.exr"))),
            (std::vector<int64_t>{12345}));
}

// A picture whose name reads as a pattern is that picture, and one picture (or a video) is
// written under the name given for it.
TEST_F(ExistingFrames, APictureNamedLikeAPatternIsOnePicture) {
  ASSERT_EQ(cli_test::RunLumacurve({"testcard", Path("take#1.png"), "--size", "16x9"}).exitCode, 0);
  for (const std::string output : {"shot@home.png", "grade 100%.png", "take#2.png", "clip#1.mkv"}) {
    SCOPED_TRACE(output);
    const cli_test::RunResult run =
        cli_test::RunLumacurve({"render", Path("take#1.png"), Path(output), "-q"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(Path(output)));
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"clip#1.mkv", "grade 100%.png", "shot@home.png",
                                               "take#1.png", "take#2.png"}));
}

}  // namespace
