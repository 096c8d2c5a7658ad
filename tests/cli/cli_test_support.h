// Helpers for the command-line tests: running build/lumacurve, a scratch directory per test,
// image files written and read with OpenImageIO, and reference renders through hostkit.
#pragma once

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <hostkit/hostkit.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace cli_test {

std::string BuildDir();
std::string SourceDir();
std::string PluginPath();

struct RunResult {
  int exitCode = -1;  // the exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Runs build/lumacurve with args. LUMACURVE_PLUGIN is removed from its environment; environment
// adds "NAME=VALUE" entries.
RunResult RunLumacurve(const std::vector<std::string>& args,
                       const std::vector<std::string>& environment = {});

// The number of '\n' in text.
size_t LineCount(const std::string& text);

// A fresh directory per test, removed afterwards.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string Path(const std::string& name) const;
  // Names of the files in the directory, sorted (hidden ones included).
  std::vector<std::string> Files() const;

  std::filesystem::path dir_;
};

std::vector<std::byte> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::byte>& bytes);
// The frame's pixel rows packed top row first, as a raw frame file holds them.
std::vector<std::byte> PackedBytes(const hostkit::Frame& frame);
hostkit::Frame FrameFromBytes(uint32_t format, int32_t width, int32_t height,
                              const std::vector<std::byte>& bytes);

// A new frame converted by the pixel conversion service.
hostkit::Frame Convert(const hostkit::Frame& frame, uint32_t format);

// Parameter values by array index, the rest at their defaults.
using IndexValues = std::vector<std::pair<int32_t, double>>;

// input rendered by the built plug-in through hostkit, into a frame of input's format and size.
hostkit::Frame RenderThroughHost(const hostkit::Frame& input, const IndexValues& values,
                                 const hostkit::RenderOptions& options = {});

template <class Sample>
OIIO::TypeDesc TypeOf() {
  if constexpr (std::is_same_v<Sample, uint8_t>) return OIIO::TypeDesc::UINT8;
  if constexpr (std::is_same_v<Sample, uint16_t>) return OIIO::TypeDesc::UINT16;
  return OIIO::TypeDesc::FLOAT;
}

template <class Sample>
Sample SampleMax() {
  if constexpr (std::numeric_limits<Sample>::is_integer) return std::numeric_limits<Sample>::max();
  return Sample(1);
}

// Interleaved RGB or RGBA samples of one picture.
template <class Sample>
struct Picture {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<Sample> samples;
};

// Writes the picture with the file's sample type fileType; alpha is stored as given.
template <class Sample>
void WritePicture(const std::string& path, const Picture<Sample>& picture,
                  OIIO::TypeDesc fileType) {
  auto output = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(output) << OIIO::geterror();
  OIIO::ImageSpec imageSpec(picture.width, picture.height, picture.channels, fileType);
  imageSpec.attribute("oiio:UnassociatedAlpha", 1);
  ASSERT_TRUE(output->open(path, imageSpec)) << output->geterror();
  ASSERT_TRUE(output->write_image(TypeOf<Sample>(), picture.samples.data())) << output->geterror();
  ASSERT_TRUE(output->close());
}

// What a file's reader tells of its first picture: dimensions, channel names and attributes.
inline OIIO::ImageSpec DescriptionOf(OIIO::ImageInput& input) {
  OIIO::ImageSpec description;
  input.seek_subimage(0, 0, description);
  return description;
}

// Reads the picture in Sample's type; imageSpec receives the file's description.
template <class Sample>
Picture<Sample> ReadPicture(const std::string& path, OIIO::ImageSpec& imageSpec) {
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto input = OIIO::ImageInput::open(path, &config);
  Picture<Sample> picture;
  if (!input) {
    ADD_FAILURE() << "cannot open " << path << ": " << OIIO::geterror();
    return picture;
  }
  imageSpec = input->spec_dimensions(0);
  picture.width = imageSpec.width;
  picture.height = imageSpec.height;
  picture.channels = imageSpec.nchannels;
  picture.samples.resize(size_t(imageSpec.width) * size_t(imageSpec.height) *
                         size_t(imageSpec.nchannels));
  EXPECT_TRUE(
      input->read_image(0, 0, 0, imageSpec.nchannels, TypeOf<Sample>(), picture.samples.data()))
      << input->geterror();
  return picture;
}

// The picture as a B, G, R, A frame of the given format (A the maximum without alpha).
template <class Sample>
hostkit::Frame FrameFromPicture(const Picture<Sample>& picture, uint32_t format) {
  hostkit::Frame frame(format, picture.width, picture.height);
  const Sample* in = picture.samples.data();
  for (int y = 0; y < picture.height; ++y) {
    Sample* out = frame.RowAs<Sample>(y);
    for (int x = 0; x < picture.width; ++x, in += picture.channels, out += 4) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      out[3] = picture.channels == 4 ? in[3] : SampleMax<Sample>();
    }
  }
  return frame;
}

// The frame's R, G, B (and A when channels is 4) as a picture.
template <class Sample>
Picture<Sample> PictureFromFrame(const hostkit::Frame& frame, int channels) {
  Picture<Sample> picture{frame.width(), frame.height(), channels, {}};
  for (int y = 0; y < frame.height(); ++y) {
    const Sample* in = frame.RowAs<Sample>(y);
    for (int x = 0; x < frame.width(); ++x, in += 4) {
      picture.samples.push_back(in[2]);
      picture.samples.push_back(in[1]);
      picture.samples.push_back(in[0]);
      if (channels == 4) picture.samples.push_back(in[3]);
    }
  }
  return picture;
}

}  // namespace cli_test
