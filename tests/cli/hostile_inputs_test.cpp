// Inputs that would never end or would take more memory than any frame should: refused at once
// in one line, before anything is read or allocated, and truncated pictures in one line too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <chrono>
#include <cstdlib>

#include "cli_test_support.h"

namespace {

using cli_test::RunLumacurve;

class HostileInputs : public cli_test::CliTest {};

uint32_t Crc32(const std::vector<std::byte>& bytes, size_t begin, size_t end) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = begin; i < end; ++i) {
    crc ^= static_cast<uint32_t>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(std::vector<std::byte>& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(std::byte((value >> shift) & 0xFF));
}

void PutChunk(std::vector<std::byte>& bytes, const char (&type)[5],
              const std::vector<std::byte>& data) {
  PutBigEndian(bytes, static_cast<uint32_t>(data.size()));
  const size_t begin = bytes.size();
  for (int i = 0; i < 4; ++i) bytes.push_back(std::byte(type[i]));
  bytes.insert(bytes.end(), data.begin(), data.end());
  PutBigEndian(bytes, Crc32(bytes, begin, bytes.size()));
}

// A well-formed PNG declaring an 8-bit RGB picture of width × height whose pixel data is only the
// start of a zlib stream: enough for a reader to report the size it declares.
std::vector<std::byte> PngDeclaring(uint32_t width, uint32_t height) {
  std::vector<std::byte> bytes;
  for (const int b : {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A})
    bytes.push_back(std::byte(b));
  std::vector<std::byte> header;
  PutBigEndian(header, width);
  PutBigEndian(header, height);
  for (const int b : {8, 2, 0, 0, 0}) header.push_back(std::byte(b));
  PutChunk(bytes, "IHDR", header);
  PutChunk(bytes, "IDAT", {std::byte{0x78}, std::byte{0x9C}, std::byte{0x63}, std::byte{0x60}});
  PutChunk(bytes, "IEND", {});
  return bytes;
}

TEST_F(HostileInputs, AHugeDeclaredPictureIsRefusedBeforeItsPixels) {
  cli_test::WriteBytes(Path("huge.png"), PngDeclaring(100000, 100000));
  struct Case {
    std::vector<std::string> limit;
    std::string fragment;
  };
  for (const Case& c : std::vector<Case>{{{}, "268435456"}, {{"--max-pixels", "1000"}, "1000"}}) {
    std::vector<std::string> args = {"render", Path("huge.png"), Path("out.png")};
    args.insert(args.end(), c.limit.begin(), c.limit.end());
    const cli_test::RunResult run = RunLumacurve(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
    for (const std::string& fragment :
         {std::string("huge.png"), std::string("100000x100000"), c.fragment}) {
      EXPECT_NE(run.err.find(fragment), std::string::npos) << fragment << " not in: " << run.err;
    }
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"huge.png"});
}

TEST_F(HostileInputs, DevicesAndPipesAreNotRead) {
  ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Path("pipe.mkv").c_str(), 0600), 0);
  const std::array<std::string, 3> inputs = {"/dev/zero", Path("pipe.png"), Path("pipe.mkv")};
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const cli_test::RunResult run =
        RunLumacurve({"render", input, Path(input == inputs[2] ? "out.mkv" : "out.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("\"" + input + "\": not a regular file"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"pipe.mkv", "pipe.png"}));
}

// Cut short, each kind of file fails in one line that says why: a TIFF's strips (whose threaded
// decoding crashed in zlib), an uncompressed TIFF (whose reader leaves what it cannot read black),
// a JPEG (whose reader fills in what is missing) and a DPX (whose reader says nothing) too.
TEST_F(HostileInputs, ATruncatedPictureIsOneLine) {
  for (const std::string kind : {"png", "tif", "uncompressed tif", "jpg", "dpx"}) {
    SCOPED_TRACE(kind);
    const std::string extension = kind.substr(kind.rfind(' ') + 1);
    const std::string card = Path("card." + extension);
    const std::string cut = Path("cut." + extension);
    ASSERT_EQ(RunLumacurve({"testcard", card, "--size", "320x180"}).exitCode, 0);
    if (kind.find("uncompressed") != std::string::npos) {
      ASSERT_EQ(std::system(("oiiotool " + card + " --compression none -o " + card).c_str()), 0);
    }
    std::vector<std::byte> bytes = cli_test::ReadBytes(card);
    bytes.resize(bytes.size() / 3);
    cli_test::WriteBytes(cut, bytes);
    const cli_test::RunResult run = RunLumacurve({"render", cut, Path("out.png")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(cli_test::LineCount(run.err), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("lumacurve: cannot read image \"" + cut + "\": ", 0), 0u) << run.err;
    EXPECT_GT(run.err.size(),
              std::string("lumacurve: cannot read image \"" + cut + "\": \n").size())
        << run.err;
  }
}

}  // namespace
