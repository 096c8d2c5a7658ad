// lumacurve render on image files of each kind and on raw frames gives the same pixels as the
// same frame rendered through hostkit directly with the same parameter values.
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <gtest/gtest.h>
#include <vxfx/vxfx_suites.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cli_test_support.h"

namespace {

using cli_test::Convert;
using cli_test::DescriptionOf;
using cli_test::FrameFromPicture;
using cli_test::Picture;
using cli_test::PictureFromFrame;
using cli_test::ReadPicture;
using cli_test::RenderThroughHost;
using cli_test::RunLumacurve;
using hostkit::Frame;

// A curve that lifts the mid-tones, limited to saturated pixels, softened: every stage of the
// effect takes part, so a parameter that went astray would show.
const std::vector<std::string> kEffectArgs = {
    "--set", "8=128",  "--set", "9=200",    "--set", "10=255",
    "--set", "11=255", "--set", "Soften=3", "--set", "Saturation/Start Threshold=10"};
const cli_test::IndexValues kEffectValues = {{8, 128},  {9, 200}, {10, 255},
                                             {11, 255}, {69, 3},  {55, 10}};

std::vector<std::string> RenderArgs(const std::string& input, const std::string& output,
                                    std::vector<std::string> extra) {
  std::vector<std::string> args = {"render", input, output};
  args.insert(args.end(), kEffectArgs.begin(), kEffectArgs.end());
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

template <class Sample>
Picture<Sample> MakePicture(int width, int height, int channels) {
  Picture<Sample> picture{width, height, channels, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const double level = double((x * (7 + 3 * c) + y * (5 + c) + 11 * c) % 97) / 96.0;
        if constexpr (std::is_floating_point_v<Sample>) {
          // Float pictures carry values beyond 0..1 too, which no stage may clamp.
          picture.samples.push_back(static_cast<Sample>(level * 1.25 - 0.1));
        } else {
          picture.samples.push_back(
              static_cast<Sample>(level * double(cli_test::SampleMax<Sample>()) + 0.5));
        }
      }
    }
  }
  return picture;
}

template <class Sample>
void ExpectSamplesEqual(const Picture<Sample>& actual, const Picture<Sample>& expected) {
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  ASSERT_EQ(actual.channels, expected.channels);
  ASSERT_EQ(actual.samples.size(), expected.samples.size());
  size_t mismatches = 0;
  for (size_t i = 0; i < actual.samples.size(); ++i) {
    // Both sides run the same arithmetic, so even float samples agree exactly.
    if (actual.samples[i] != expected.samples[i] && mismatches++ < 5) {
      ADD_FAILURE() << "sample " << i << ": " << double(actual.samples[i])
                    << " != " << double(expected.samples[i]);
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// One image file and its type.
struct ImageFile {
  const char* name;
  OIIO::TypeDesc type;
};

// The frame formats the reference render goes through: from the picture, rendered, and back to a
// picture.
struct FrameFormats {
  uint32_t picture, render, result;
};

struct PictureSize {
  int width, height, channels;
};

// One image-file case: the picture, the file written, the options and the file read back.
struct ImageCase {
  const char* name;
  PictureSize size;
  ImageFile input, output;
  FrameFormats formats;
  std::vector<std::string> options;
};

// A grey picture's colour spread over B, G and R and back; with alpha when it has two channels.
template <class Sample>
Picture<Sample> SpreadGrey(const Picture<Sample>& grey) {
  Picture<Sample> spread{grey.width, grey.height, grey.channels + 2, {}};
  for (size_t at = 0; at < grey.samples.size(); at += size_t(grey.channels)) {
    spread.samples.insert(spread.samples.end(), 3, grey.samples[at]);
    if (grey.channels == 2) spread.samples.push_back(grey.samples[at + 1]);
  }
  return spread;
}

template <class Sample>
Picture<Sample> GatherGrey(const Picture<Sample>& spread) {
  Picture<Sample> grey{spread.width, spread.height, spread.channels - 2, {}};
  for (size_t at = 0; at < spread.samples.size(); at += size_t(spread.channels)) {
    grey.samples.push_back(spread.samples[at + 1]);
    if (spread.channels == 4) grey.samples.push_back(spread.samples[at + 3]);
  }
  return grey;
}

struct GreyCase {
  const char* name;
  int channels;  // 1, or 2 with alpha
  ImageFile input;
  const char* output;
  int writtenChannels;  // 1 or 2 where the format holds grey, else 3 or 4
  bool exact = true;    // false for a lossy format
};

class RenderParity : public cli_test::CliTest {
 protected:
  // lumacurve render on the case's file against the same picture rendered through hostkit.
  template <class In, class Out>
  void ExpectParity(const ImageCase& c) const {
    SCOPED_TRACE(c.name);
    const Picture<In> picture = MakePicture<In>(c.size.width, c.size.height, c.size.channels);
    cli_test::WritePicture(Path(c.input.name), picture, c.input.type);
    const cli_test::RunResult run =
        RunLumacurve(RenderArgs(Path(c.input.name), Path(c.output.name), c.options));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Frame rendered = RenderThroughHost(
        Convert(FrameFromPicture(picture, c.formats.picture), c.formats.render), kEffectValues);
    OIIO::ImageSpec imageSpec;
    const Picture<Out> actual = ReadPicture<Out>(Path(c.output.name), imageSpec);
    EXPECT_EQ(imageSpec.format, c.output.type);
    ExpectSamplesEqual(actual,
                       PictureFromFrame<Out>(Convert(rendered, c.formats.result), c.size.channels));
    if constexpr (std::is_same_v<In, Out>) {
      EXPECT_NE(actual.samples, picture.samples) << "the effect changed nothing";
    }
  }

  // A grey picture (one colour channel, alpha beside it or not) comes back grey where its format
  // holds grey, with the pixels of its colour rendered as RGB, and as RGB elsewhere; a grey colour
  // profile goes on with it.
  template <class Sample>
  void ExpectGreyKept(const GreyCase& c) const {
    SCOPED_TRACE(c.name);
    const Picture<Sample> grey = MakePicture<Sample>(13, 6, c.channels);
    OIIO::ImageSpec stored(grey.width, grey.height, c.channels, c.input.type);
    stored.channelnames = {"Y"};
    if (c.channels == 2) stored.channelnames.emplace_back("A");
    stored.alpha_channel = c.channels == 2 ? 1 : -1;
    stored.attribute("oiio:UnassociatedAlpha", 1);
    // A profile header with no tags: length, class, colour space, connection space, signature,
    // and the D50 illuminant that PNG's writer checks.
    std::vector<unsigned char> profile(132, 0);
    profile[3] = 132;
    std::memcpy(profile.data() + 12, "mntrGRAYXYZ ", 12);
    std::memcpy(profile.data() + 36, "acsp", 4);
    const unsigned char d50[12] = {0, 0, 0xF6, 0xD6, 0, 1, 0, 0, 0, 0, 0xD3, 0x2D};
    std::memcpy(profile.data() + 68, d50, sizeof d50);
    const bool tiff = c.input.type != OIIO::TypeDesc::FLOAT;
    if (tiff) {
      stored.attribute("ICCProfile", OIIO::TypeDesc(OIIO::TypeDesc::UINT8, int(profile.size())),
                       profile.data());
    }
    auto file = OIIO::ImageOutput::create(Path(c.input.name));
    ASSERT_TRUE(file && file->open(Path(c.input.name), stored));
    ASSERT_TRUE(file->write_image(cli_test::TypeOf<Sample>(), grey.samples.data()));
    ASSERT_TRUE(file->close());
    const cli_test::RunResult run =
        RunLumacurve(RenderArgs(Path(c.input.name), Path(c.output), {}));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    OIIO::ImageSpec written;
    const Picture<Sample> actual = ReadPicture<Sample>(Path(c.output), written);
    ASSERT_EQ(written.nchannels, c.writtenChannels);
    EXPECT_EQ(written.alpha_channel, c.channels == 2 ? c.writtenChannels - 1 : -1);
    if (!c.exact) return;
    const uint32_t pictureFormat = std::is_same_v<Sample, uint8_t>    ? VX_PIXEL_FORMAT_BGRA_8U
                                   : std::is_same_v<Sample, uint16_t> ? VX_PIXEL_FORMAT_BGRA_16U
                                                                      : VX_PIXEL_FORMAT_BGRA_32F;
    const Frame rendered = RenderThroughHost(
        Convert(FrameFromPicture(SpreadGrey(grey), pictureFormat), VX_PIXEL_FORMAT_VUYA_601_32F),
        kEffectValues);
    const Picture<Sample> expected =
        PictureFromFrame<Sample>(Convert(rendered, pictureFormat), c.channels + 2);
    ExpectSamplesEqual(actual, c.writtenChannels < 3 ? GatherGrey(expected) : expected);
    // (PNG's writer leaves out a profile without tags, such as this one.)
    if (tiff && c.writtenChannels < 3 && std::string_view(c.output).ends_with(".tif")) {
      auto output = OIIO::ImageInput::open(Path(c.output));
      ASSERT_TRUE(output);
      const OIIO::ImageSpec description = DescriptionOf(*output);
      const OIIO::ParamValue* kept = description.find_attribute("ICCProfile");
      ASSERT_NE(kept, nullptr);
      EXPECT_EQ(std::vector<unsigned char>(
                    static_cast<const unsigned char*>(kept->data()),
                    static_cast<const unsigned char*>(kept->data()) + kept->type().size()),
                profile);
    }
  }
};

TEST_F(RenderParity, ImageFilesOfEachKind) {
  using OIIO::TypeDesc;
  ExpectParity<uint8_t, uint8_t>(
      {"8-bit PNG with alpha in the working format",
       {23, 11, 4},
       {"in.png", TypeDesc::UINT8},
       {"out.png", TypeDesc::UINT8},
       {VX_PIXEL_FORMAT_BGRA_8U, VX_PIXEL_FORMAT_VUYA_601_32F, VX_PIXEL_FORMAT_BGRA_8U},
       {}});
  ExpectParity<uint16_t, uint16_t>(
      {"16-bit TIFF without alpha stays without alpha",
       {19, 13, 3},
       {"in.tif", TypeDesc::UINT16},
       {"out.tif", TypeDesc::UINT16},
       {VX_PIXEL_FORMAT_BGRA_16U, VX_PIXEL_FORMAT_VUYA_601_16U, VX_PIXEL_FORMAT_BGRA_16U},
       {"--pixel-format", "Vuya"}});
  ExpectParity<float, float>(
      {"float EXR in the BT.709 float format",
       {17, 9, 4},
       {"in.exr", TypeDesc::FLOAT},
       {"out.exr", TypeDesc::FLOAT},
       {VX_PIXEL_FORMAT_BGRA_32F, VX_PIXEL_FORMAT_VUYA_709_32F, VX_PIXEL_FORMAT_BGRA_32F},
       {"--pixel-format", "VUYA"}});
  ExpectParity<uint8_t, uint16_t>(
      {"PNG to 16-bit TIFF with --depth",
       {12, 7, 3},
       {"in.png", TypeDesc::UINT8},
       {"deep.tif", TypeDesc::UINT16},
       {VX_PIXEL_FORMAT_BGRA_8U, VX_PIXEL_FORMAT_VUYA_601_32F, VX_PIXEL_FORMAT_BGRA_16U},
       {"--depth", "16"}});
  // OpenEXR holds no 16-bit integers: float keeps every level, where half would not.
  ExpectParity<uint16_t, float>(
      {"16-bit TIFF into a float EXR",
       {13, 6, 3},
       {"in16.tif", TypeDesc::UINT16},
       {"out16.exr", TypeDesc::FLOAT},
       {VX_PIXEL_FORMAT_BGRA_16U, VX_PIXEL_FORMAT_VUYA_601_32F, VX_PIXEL_FORMAT_BGRA_32F},
       {}});
  // PNG holds no float: a float picture goes in as deep as it can, not as the writer's 8 bits.
  ExpectParity<float, uint16_t>(
      {"float EXR into a 16-bit PNG",
       {11, 5, 3},
       {"in.exr", TypeDesc::FLOAT},
       {"out.png", TypeDesc::UINT16},
       {VX_PIXEL_FORMAT_BGRA_32F, VX_PIXEL_FORMAT_VUYA_601_32F, VX_PIXEL_FORMAT_BGRA_16U},
       {}});
}

// GIF, WebP and ICO name video formats as well; a still picture of them is read as one picture,
// its alpha (which GIF's reader names but does not mark) as alpha.
TEST_F(RenderParity, StillPicturesInFormatsOfVideoAreOnePicture) {
  for (const char* extension : {"gif", "webp", "ico"}) {
    SCOPED_TRACE(extension);
    const std::string still = Path(std::string("still.") + extension);
    ASSERT_EQ(RunLumacurve({"testcard", still, "--size", "64x36"}).exitCode, 0);
    const cli_test::RunResult run = RunLumacurve({"render", still, Path("back.png"), "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    OIIO::ImageSpec imageSpec;
    ReadPicture<uint8_t>(Path("back.png"), imageSpec);
    EXPECT_EQ(imageSpec.width, 64);
  }
}

TEST_F(RenderParity, HalfExrIsWrittenAsHalfUnlessDepthSaysOtherwise) {
  cli_test::WritePicture(Path("in.exr"), MakePicture<float>(8, 4, 3), OIIO::TypeDesc::HALF);
  ASSERT_EQ(RunLumacurve({"render", Path("in.exr"), Path("half.exr")}).exitCode, 0);
  ASSERT_EQ(
      RunLumacurve({"render", Path("in.exr"), Path("float.exr"), "--depth", "float"}).exitCode, 0);
  OIIO::ImageSpec imageSpec;
  ReadPicture<float>(Path("half.exr"), imageSpec);
  EXPECT_EQ(imageSpec.format, OIIO::TypeDesc::HALF);
  EXPECT_EQ(imageSpec.nchannels, 3);
  ReadPicture<float>(Path("float.exr"), imageSpec);
  EXPECT_EQ(imageSpec.format, OIIO::TypeDesc::FLOAT);
}

TEST_F(RenderParity, GreyPicturesComeBackGreyWhereTheFormatHoldsGrey) {
  using OIIO::TypeDesc;
  ExpectGreyKept<uint8_t>({"8-bit grey TIFF to PNG", 1, {"g8.tif", TypeDesc::UINT8}, "g8.png", 1});
  ExpectGreyKept<uint16_t>(
      {"16-bit grey and alpha TIFF to TIFF", 2, {"ga16.tif", TypeDesc::UINT16}, "ga16-out.tif", 2});
  ExpectGreyKept<float>({"float grey EXR to EXR", 1, {"g.exr", TypeDesc::FLOAT}, "g-out.exr", 1});
  ExpectGreyKept<uint8_t>({"grey to JPEG", 1, {"gj.tif", TypeDesc::UINT8}, "g.jpg", 1, false});
  ExpectGreyKept<uint8_t>({"grey and alpha to SGI, which holds no grey with alpha",
                           2,
                           {"ga8.tif", TypeDesc::UINT8},
                           "ga8.sgi",
                           4});
  ExpectGreyKept<uint8_t>(
      {"grey to a file named as RGB", 1, {"gp.tif", TypeDesc::UINT8}, "g.ppm", 3});
}

// What a picture says beyond its pixels goes on to the output: its windows and chromaticities
// here. Its channels beyond colour and alpha, and further pictures in the file, are warned about.
TEST_F(RenderParity, PictureAttributesAreKeptAndWhatIsLeftOutIsNamed) {
  OIIO::ImageSpec layered(8, 4, 4, OIIO::TypeDesc::FLOAT);
  layered.channelnames = {"R", "G", "B", "Z"};
  layered.alpha_channel = -1;
  layered.x = 5;
  layered.y = 3;
  layered.full_width = 20;
  layered.full_height = 10;
  const float chromaticities[8] = {0.64f, 0.33f, 0.3f, 0.6f, 0.15f, 0.06f, 0.3127f, 0.329f};
  layered.attribute("chromaticities", OIIO::TypeDesc(OIIO::TypeDesc::FLOAT, 8), chromaticities);
  OIIO::ImageBuf source(layered);
  const float grey[4] = {0.25f, 0.5f, 0.75f, 3.0f};
  ASSERT_TRUE(OIIO::ImageBufAlgo::fill(source, grey));
  ASSERT_TRUE(source.write(Path("layered.exr")));
  const cli_test::RunResult layers =
      RunLumacurve({"render", Path("layered.exr"), Path("out.exr"), "-q"});
  ASSERT_EQ(layers.exitCode, 0) << layers.err;
  EXPECT_NE(layers.err.find("channel Z left out"), std::string::npos) << layers.err;
  auto written = OIIO::ImageInput::open(Path("out.exr"));
  ASSERT_TRUE(written);
  const OIIO::ImageSpec& kept = DescriptionOf(*written);
  EXPECT_EQ(kept.nchannels, 3);
  EXPECT_EQ(std::vector<int>({kept.x, kept.y, kept.full_width, kept.full_height}),
            std::vector<int>({5, 3, 20, 10}));
  const OIIO::ParamValue* keptChromaticities = kept.find_attribute("chromaticities");
  ASSERT_NE(keptChromaticities, nullptr);
  EXPECT_EQ(std::vector<float>(static_cast<const float*>(keptChromaticities->data()),
                               static_cast<const float*>(keptChromaticities->data()) + 8),
            std::vector<float>(chromaticities, chromaticities + 8));
  written->close();
  // A proxy's windows are scaled as its pixels are.
  ASSERT_EQ(RunLumacurve(
                {"render", Path("layered.exr"), Path("proxy.exr"), "-q", "--downsample", "1/2,1/2"})
                .exitCode,
            0);
  auto proxy = OIIO::ImageInput::open(Path("proxy.exr"));
  ASSERT_TRUE(proxy);
  const OIIO::ImageSpec& halved = DescriptionOf(*proxy);
  EXPECT_EQ(std::vector<int>({halved.width, halved.height, halved.x, halved.y, halved.full_width,
                              halved.full_height}),
            std::vector<int>({4, 2, 3, 2, 10, 5}));

  auto pages = OIIO::ImageOutput::create(Path("pages.tif"));
  ASSERT_TRUE(pages);
  const OIIO::ImageSpec page(8, 4, 3, OIIO::TypeDesc::UINT8);
  const OIIO::ImageSpec both[2] = {page, page};
  ASSERT_TRUE(pages->open(Path("pages.tif"), 2, both));
  const std::vector<uint8_t> pixels(8 * 4 * 3, 90);
  ASSERT_TRUE(pages->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
  ASSERT_TRUE(pages->open(Path("pages.tif"), page, OIIO::ImageOutput::AppendSubimage));
  ASSERT_TRUE(pages->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
  ASSERT_TRUE(pages->close());
  const cli_test::RunResult first =
      RunLumacurve({"render", Path("pages.tif"), Path("first.tif"), "-q"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find("holds more than one picture"), std::string::npos) << first.err;

  // Tags that writers fill from one another (Artist, IPTC:Creator) do not grow from pass to pass.
  OIIO::ImageSpec tagged(8, 4, 3, OIIO::TypeDesc::UINT8);
  tagged.attribute("Artist", "someone");
  OIIO::ImageBuf signedPicture(tagged);
  ASSERT_TRUE(OIIO::ImageBufAlgo::fill(signedPicture, grey));
  ASSERT_TRUE(signedPicture.write(Path("signed.jpg")));
  ASSERT_EQ(RunLumacurve({"render", Path("signed.jpg"), Path("once.jpg"), "-q"}).exitCode, 0);
  ASSERT_EQ(RunLumacurve({"render", Path("once.jpg"), Path("twice.jpg"), "-q"}).exitCode, 0);
  const auto creator = [&](const std::string& name) {
    auto file = OIIO::ImageInput::open(Path(name));
    return file ? std::string(DescriptionOf(*file).get_string_attribute("IPTC:Creator"))
                : std::string("unreadable");
  };
  EXPECT_EQ(creator("once.jpg"), creator("signed.jpg"));
  EXPECT_EQ(creator("twice.jpg"), creator("signed.jpg"));

  // An orientation goes on where the format holds one, and is named where it is left out (DPX's
  // writer would store it so that its reader gives the size turned).
  OIIO::ImageSpec turned(8, 4, 3, OIIO::TypeDesc::UINT8);
  turned.attribute("Orientation", 6);
  OIIO::ImageBuf turnedPicture(turned);
  ASSERT_TRUE(OIIO::ImageBufAlgo::fill(turnedPicture, grey));
  ASSERT_TRUE(turnedPicture.write(Path("turned.jpg")));
  ASSERT_EQ(RunLumacurve({"render", Path("turned.jpg"), Path("turned.tif"), "-q"}).exitCode, 0);
  auto turnedOutput = OIIO::ImageInput::open(Path("turned.tif"));
  ASSERT_TRUE(turnedOutput);
  EXPECT_EQ(DescriptionOf(*turnedOutput).get_int_attribute("Orientation"), 6);
  const cli_test::RunResult dpx =
      RunLumacurve({"render", Path("turned.jpg"), Path("turned.dpx"), "-q"});
  ASSERT_EQ(dpx.exitCode, 0) << dpx.err;
  EXPECT_NE(dpx.err.find("holds no orientation"), std::string::npos) << dpx.err;
}

// A picture's alpha goes out of an untouched render as it came in: associated alpha stays
// associated in a TIFF, and where a format holds only unassociated alpha its writer divides the
// colour by alpha; unassociated alpha stays as it was, but for OpenEXR, which holds only
// associated alpha.
TEST_F(RenderParity, AlphaKeepsItsKind) {
  const std::vector<uint8_t> premultiplied = {50, 25, 10, 128};
  const auto write = [&](const std::string& name, bool associated) {
    OIIO::ImageSpec stored(2, 1, 4, OIIO::TypeDesc::UINT8);
    if (!associated) stored.attribute("oiio:UnassociatedAlpha", 1);
    auto file = OIIO::ImageOutput::create(Path(name));
    ASSERT_TRUE(file && file->open(Path(name), stored));
    std::vector<uint8_t> pixels = premultiplied;
    pixels.insert(pixels.end(), premultiplied.begin(), premultiplied.end());
    ASSERT_TRUE(file->write_image(OIIO::TypeDesc::UINT8, pixels.data()));
    ASSERT_TRUE(file->close());
  };
  write("associated.tif", true);
  write("unassociated.tif", false);
  struct Case {
    const char* input;
    const char* output;
    bool associated;              // what the output says
    std::vector<uint8_t> stored;  // its first pixel as stored
    int within;                   // levels: the writer's division may truncate
  } const cases[] = {
      {"associated.tif", "associated-out.tif", true, premultiplied, 0},
      {"associated.tif", "associated-out.png", false, {100, 50, 20, 128}, 1},
      {"unassociated.tif", "unassociated-out.tif", false, premultiplied, 0},
      // OpenEXR holds only associated alpha: unassociated colour is multiplied by alpha there.
      {"associated.tif", "associated-out.exr", true, premultiplied, 0},
      {"unassociated.tif", "unassociated-out.exr", true, {25, 13, 5, 128}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const cli_test::RunResult run = RunLumacurve({"render", Path(c.input), Path(c.output)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto file = OIIO::ImageInput::open(Path(c.output), &config);
    ASSERT_TRUE(file);
    EXPECT_EQ(DescriptionOf(*file).get_int_attribute("oiio:UnassociatedAlpha", 0) == 0,
              c.associated);
    std::vector<uint8_t> pixels(8);
    ASSERT_TRUE(file->read_image(0, 0, 0, 4, OIIO::TypeDesc::UINT8, pixels.data()));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pixels[i], c.stored[i], c.within) << "sample " << i;
  }
}

// An 8-bit studio-range frame with every sample in range.
Frame MakeVuyaFrame(int32_t width, int32_t height) {
  Frame frame(VX_PIXEL_FORMAT_VUYA_601_8U, width, height);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* p = frame.RowAs<uint8_t>(y);
    for (int32_t x = 0; x < width; ++x, p += 4) {
      const int i = x * 5 + y * 17;
      p[0] = uint8_t(16 + i * 37 % 225);
      p[1] = uint8_t(16 + i * 11 % 225);
      p[2] = uint8_t(16 + i * 53 % 220);
      p[3] = uint8_t(i * 29 % 256);
    }
  }
  return frame;
}

// The proxy a host renders: the frame scaled by the factors (OpenImageIO's resize, channel by
// channel), rendered with the factors in the render record.
Frame Proxy(const Frame& frame, int width, int height) {
  OIIO::ImageBuf source(OIIO::ImageSpec(frame.width(), frame.height(), 4, OIIO::TypeDesc::UINT8),
                        const_cast<std::byte*>(frame.Row(0)), OIIO::AutoStride, frame.rowBytes());
  OIIO::ImageBuf target(OIIO::ImageSpec(width, height, 4, OIIO::TypeDesc::UINT8));
  EXPECT_TRUE(OIIO::ImageBufAlgo::resize(target, source, "", 0, OIIO::ROI::All(), 1));
  Frame proxy(frame.pixelFormat(), width, height);
  EXPECT_TRUE(target.get_pixels(OIIO::ROI::All(), OIIO::TypeDesc::UINT8, proxy.Row(0)));
  return proxy;
}

TEST_F(RenderParity, RawFrameWithDownsamplingAndPixelAspect) {
  const Frame input = MakeVuyaFrame(17, 9);
  cli_test::WriteBytes(Path("in.raw"), cli_test::PackedBytes(input));
  const cli_test::RunResult run =
      RunLumacurve(RenderArgs(Path("in.raw"), Path("out.raw"),
                              {"--pixel-format", "vuya", "--raw-size", "17x9", "--downsample",
                               "1/2,1/3", "--pixel-aspect", "2/1"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;

  hostkit::RenderOptions options;
  options.downsampleX = {1, 2};
  options.downsampleY = {1, 3};
  options.pixelAspectRatio = {2, 1};
  // 17 × 1/2 and 9 × 1/3, rounded to nearest.
  const Frame proxy = Proxy(input, 9, 3);
  const Frame rendered = RenderThroughHost(proxy, kEffectValues, options);
  EXPECT_EQ(cli_test::ReadBytes(Path("out.raw")), cli_test::PackedBytes(rendered));
  // The factors reach the blur: without them the picture differs.
  EXPECT_NE(cli_test::PackedBytes(rendered),
            cli_test::PackedBytes(RenderThroughHost(proxy, kEffectValues)));
}

TEST_F(RenderParity, RawFrameToPngKeepsAlpha) {
  const Frame input = MakeVuyaFrame(10, 6);
  cli_test::WriteBytes(Path("in.raw"), cli_test::PackedBytes(input));
  const cli_test::RunResult run = RunLumacurve(RenderArgs(
      Path("in.raw"), Path("out.png"), {"--pixel-format", "vuya", "--raw-size", "10x6"}));
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const Frame rendered = RenderThroughHost(input, kEffectValues);
  OIIO::ImageSpec imageSpec;
  ExpectSamplesEqual(ReadPicture<uint8_t>(Path("out.png"), imageSpec),
                     PictureFromFrame<uint8_t>(Convert(rendered, VX_PIXEL_FORMAT_BGRA_8U), 4));
}

}  // namespace
