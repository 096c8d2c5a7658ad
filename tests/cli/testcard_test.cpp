// lumacurve testcard: its size, its depth by file format, and that it is the same every time.
#include <gtest/gtest.h>

#include "cli_test_support.h"

namespace {

using cli_test::RunLumacurve;

class Testcard : public cli_test::CliTest {};

TEST_F(Testcard, DefaultIsFullHdEightBitWithoutAlpha) {
  const cli_test::RunResult run = RunLumacurve({"testcard", Path("card.png")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  OIIO::ImageSpec imageSpec;
  const cli_test::Picture<uint8_t> card =
      cli_test::ReadPicture<uint8_t>(Path("card.png"), imageSpec);
  EXPECT_EQ(imageSpec.width, 1920);
  EXPECT_EQ(imageSpec.height, 1080);
  EXPECT_EQ(imageSpec.nchannels, 3);
  EXPECT_EQ(imageSpec.format, OIIO::TypeDesc::UINT8);
  // The first primary patch, in the middle of the bottom row's first cell, is pure red; the
  // grey ramp starts black and ends white.
  auto pixel = [&](int x, int y) {
    const size_t at = (size_t(y) * 1920 + size_t(x)) * 3;
    return std::vector<int>{card.samples[at], card.samples[at + 1], card.samples[at + 2]};
  };
  EXPECT_EQ(pixel(160, 1000), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(0, 720), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(pixel(1919, 720), (std::vector<int>{255, 255, 255}));
}

TEST_F(Testcard, SizeAndTiffDepthAndRepeatability) {
  ASSERT_EQ(RunLumacurve({"testcard", Path("a.tif"), "--size", "64x36"}).exitCode, 0);
  ASSERT_EQ(RunLumacurve({"testcard", Path("b.tif"), "--size", "64x36"}).exitCode, 0);
  OIIO::ImageSpec imageSpec;
  const auto first = cli_test::ReadPicture<uint16_t>(Path("a.tif"), imageSpec);
  EXPECT_EQ(imageSpec.width, 64);
  EXPECT_EQ(imageSpec.height, 36);
  EXPECT_EQ(imageSpec.format, OIIO::TypeDesc::UINT16);
  EXPECT_EQ(first.samples, cli_test::ReadPicture<uint16_t>(Path("b.tif"), imageSpec).samples);
}

TEST_F(Testcard, BadSizeIsRefused) {
  for (const std::string size : {"0x10", "64", "64x-3", "x"}) {
    SCOPED_TRACE(size);
    const cli_test::RunResult run = RunLumacurve({"testcard", Path("card.png"), "--size", size});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(size), std::string::npos) << run.err;
    EXPECT_TRUE(Files().empty());
  }
}

}  // namespace
