// OpenImageIO in and out of the RGB host formats. Alpha is read as stored (never premultiplied or
// divided out), since the effect treats it as a plain fourth channel, and written with the kind of
// alpha it was read with.
#include "image_io.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imageio.h>
#include <fcntl.h>
#include <hostkit/pixel_format.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vxfx/vxfx_suites.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "error_capture.h"
#include "input_checks.h"

namespace lumacurve {
namespace {

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::runtime_error ReadFailure(const std::string& path, const std::string& why) {
  // Some readers (DPX's, the portable maps') fail on a cut file without a word.
  const std::string reason =
      why.empty() ? "the reader gave no reason (the file may be damaged or cut short)"
                  : OneLine(why);
  return std::runtime_error("cannot read image \"" + path + "\": " + reason);
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

std::string LowerCaseExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// libpng prints its complaints on standard error by itself; the other formats' libraries report
// through OpenImageIO only, so their files are read and written without a capture.
bool PrintsOnStandardError(const std::string& path) { return LowerCaseExtension(path) == ".png"; }

// The library's error text with what it printed by itself added where it says more.
std::string WithPrinted(std::string why, StandardErrorCapture& capture) {
  std::string printed = OneLine(capture.Release());
  const std::string prefix = "libpng error: ";
  if (printed.rfind(prefix, 0) == 0) printed.erase(0, prefix.size());
  if (!printed.empty() && why.find(printed) == std::string::npos) {
    why += (why.empty() ? "" : " (") + printed + (why.empty() ? "" : ")");
  }
  return why;
}

// Why a file was written short, when it can be seen afterwards: a file size limit reached or a
// file system out of space; empty otherwise. A limit below the picture's size in bytes at one
// byte a pixel (pixelBytes) counts too: the uncompressed writers (Targa, SGI, BMP) seek past it
// and leave their file at its header.
std::string ShortfallCause(const std::string& writePath, uint64_t pixelBytes = 0) {
  struct stat status {};
  struct rlimit limit {};
  if (stat(writePath.c_str(), &status) == 0 && getrlimit(RLIMIT_FSIZE, &limit) == 0 &&
      limit.rlim_cur != RLIM_INFINITY &&
      (static_cast<rlim_t>(status.st_size) >= limit.rlim_cur || pixelBytes > limit.rlim_cur)) {
    return std::strerror(EFBIG);
  }
  const std::filesystem::path path(writePath);
  struct statvfs fileSystem {};
  const std::string directory = path.has_parent_path() ? path.parent_path().string() : ".";
  // A writer that failed left at most about a buffer's worth of space unused.
  constexpr uint64_t kNearlyFull = uint64_t{1} << 20;
  if (statvfs(directory.c_str(), &fileSystem) == 0 &&
      static_cast<uint64_t>(fileSystem.f_bavail) * fileSystem.f_frsize < kNearlyFull) {
    return std::strerror(ENOSPC);
  }
  return "";
}

// The temporary file's name in a library's message replaced by the name the user gave.
std::string WithTargetName(std::string why, const std::string& writePath,
                           const std::string& targetPath) {
  for (const std::string& written :
       {writePath, std::filesystem::path(writePath).filename().string()}) {
    for (size_t at = why.find(written); at != std::string::npos;
         at = why.find(written, at + targetPath.size())) {
      why.replace(at, written.size(), targetPath);
    }
  }
  return why;
}

// A writer's complaint, led by the cause when the file system shows it.
std::string WriterFailure(const std::string& why, const std::string& writePath,
                          const std::string& targetPath) {
  const std::string cause = ShortfallCause(writePath);
  const std::string named = WithTargetName(why, writePath, targetPath);
  return cause.empty() ? named : cause + " (" + OneLine(named) + ")";
}

bool DecodesInFull(const std::string& path) {
  // The SGI, BMP and Targa writers' short writes go unreported too.
  return IsOneOf(LowerCaseExtension(path), {".png", ".sgi", ".rgb", ".rgba", ".bw", ".int", ".inta",
                                            ".bmp", ".dib", ".tga", ".tpic"});
}

std::runtime_error WriteFailure(const std::string& path, const std::string& why) {
  return std::runtime_error("cannot write image \"" + path + "\": " + OneLine(why));
}

// libjpeg's writer ends the process when a write fails (its error handler exits), so a JPEG is
// encoded in memory and written out with writes whose failures are reported.
bool EncodesInMemory(const OIIO::ImageOutput& output) {
  return std::string_view(output.format_name()) == "jpeg" && output.supports("ioproxy");
}

// Replaces the contents of the file at path with bytes; returns 0, or the errno of the failure.
int WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error = count < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(count);
  }
  if (close(fd) != 0 && error == 0) error = errno;
  return error;
}

template <class Sample>
constexpr Sample SampleMax() {
  if constexpr (std::numeric_limits<Sample>::is_integer) {
    return std::numeric_limits<Sample>::max();
  } else {
    return Sample(1);
  }
}

// Where the red, green, blue and alpha of a stored pixel are (alpha -1: none).
struct ChannelMap {
  int red = 0;
  int green = 0;
  int blue = 0;
  int alpha = -1;
  bool grey = false;  // fewer than three colour channels: the first is shown in all three
};

ChannelMap MapChannels(const OIIO::ImageSpec& imageSpec) {
  ChannelMap map;
  map.alpha = imageSpec.alpha_channel >= 0 && imageSpec.alpha_channel < imageSpec.nchannels
                  ? imageSpec.alpha_channel
                  : -1;
  // Some readers (GIF's) name an alpha channel without marking it as alpha.
  for (int c = 0; c < imageSpec.nchannels && map.alpha < 0; ++c) {
    if (c < static_cast<int>(imageSpec.channelnames.size()) && imageSpec.channelnames[c] == "A") {
      map.alpha = c;
    }
  }
  std::vector<int> colour;
  for (int c = 0; c < imageSpec.nchannels && colour.size() < 3; ++c) {
    if (c != map.alpha) colour.push_back(c);
  }
  if (colour.empty()) {
    // A lone alpha channel is shown as grey rather than dropped.
    colour.push_back(map.alpha);
    map.alpha = -1;
  }
  map.grey = colour.size() < 3;
  if (colour.size() < 3) colour.assign(3, colour.front());
  map.red = colour[0];
  map.green = colour[1];
  map.blue = colour[2];
  return map;
}

template <class Sample>
void StoredToBgra(const std::vector<Sample>& stored, int channels, const ChannelMap& map,
                  hostkit::Frame& frame) {
  const auto width = static_cast<size_t>(frame.width());
  for (int32_t y = 0; y < frame.height(); ++y) {
    const Sample* in =
        stored.data() + static_cast<size_t>(y) * width * static_cast<size_t>(channels);
    Sample* out = frame.RowAs<Sample>(y);
    for (size_t x = 0; x < width; ++x, in += channels, out += 4) {
      out[0] = in[map.blue];
      out[1] = in[map.green];
      out[2] = in[map.red];
      out[3] = map.alpha >= 0 ? in[map.alpha] : SampleMax<Sample>();
    }
  }
}

// The frame's pixels in the file's channel order: R, G, B, or one grey (the frame's G) when
// colourChannels is 1; then alpha when withAlpha.
template <class Sample>
std::vector<Sample> BgraToStored(const hostkit::Frame& frame, int colourChannels, bool withAlpha) {
  const auto width = static_cast<size_t>(frame.width());
  const int channels = colourChannels + (withAlpha ? 1 : 0);
  std::vector<Sample> stored(width * static_cast<size_t>(frame.height()) *
                             static_cast<size_t>(channels));
  Sample* out = stored.data();
  for (int32_t y = 0; y < frame.height(); ++y) {
    const Sample* in = frame.RowAs<Sample>(y);
    for (size_t x = 0; x < width; ++x, in += 4, out += channels) {
      if (colourChannels == 1) {
        out[0] = in[1];
      } else {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
      if (withAlpha) out[colourChannels] = in[3];
    }
  }
  return stored;
}

// The samples as BgraToStored orders them, on a scale of 0 to 1 (scale: the samples' full
// level), with the colour multiplied by alpha: what a format that holds only associated alpha
// takes from a picture whose alpha was not.
template <class Sample>
std::vector<float> AssociatedSamples(const hostkit::Frame& frame, int colourChannels, float scale) {
  const std::vector<Sample> stored = BgraToStored<Sample>(frame, colourChannels, true);
  const auto channels = static_cast<size_t>(colourChannels) + 1;
  std::vector<float> samples(stored.size());
  for (size_t i = 0; i < stored.size(); i += channels) {
    const float alpha = static_cast<float>(stored[i + channels - 1]) / scale;
    for (size_t c = 0; c + 1 < channels; ++c) {
      samples[i + c] = static_cast<float>(stored[i + c]) / scale * alpha;
    }
    samples[i + channels - 1] = alpha;
  }
  return samples;
}

// Whether every pixel's B, G and R hold the same bits, so that one channel keeps them all.
template <class Sample>
bool AllGrey(const hostkit::Frame& frame) {
  const auto width = static_cast<size_t>(frame.width());
  for (int32_t y = 0; y < frame.height(); ++y) {
    const Sample* in = frame.RowAs<Sample>(y);
    for (size_t x = 0; x < width; ++x, in += 4) {
      if (std::memcmp(in, in + 1, sizeof(Sample)) != 0 ||
          std::memcmp(in, in + 2, sizeof(Sample)) != 0) {
        return false;
      }
    }
  }
  return true;
}

bool FrameIsGrey(const hostkit::Frame& frame) {
  switch (hostkit::BytesPerPixel(frame.pixelFormat())) {
    case 4:
      return AllGrey<uint8_t>(frame);
    case 8:
      return AllGrey<uint16_t>(frame);
    default:
      return AllGrey<float>(frame);
  }
}

// The writers that store one colour channel as grey, and those that also store an alpha beside
// it (the others would take a second channel for green, or refuse). Of the portable maps only
// ".pgm" and ".pnm" take grey: a ".ppm" stays RGB, as its name says.
bool HoldsGrey(std::string_view format, const std::string& path, bool withAlpha) {
  if (IsOneOf(format, {"png", "tiff", "openexr"})) return true;
  if (withAlpha) return false;
  if (IsOneOf(format, {"jpeg", "sgi", "targa", "bmp", "dpx"})) return true;
  return format == "pnm" && IsOneOf(LowerCaseExtension(path), {".pgm", ".pnm"});
}

// Says once per run that a file's channels beyond colour and alpha (depth, object ids, a second
// layer) are left out: the render and its output hold only those four.
void WarnAboutUnusedChannels(const std::string& path, const OIIO::ImageSpec& imageSpec,
                             const ChannelMap& map) {
  std::string unused;
  for (int c = 0; c < imageSpec.nchannels; ++c) {
    if (c == map.red || c == map.green || c == map.blue || c == map.alpha) continue;
    if (!unused.empty()) unused += ", ";
    unused += c < static_cast<int>(imageSpec.channelnames.size()) ? imageSpec.channelnames[c]
                                                                  : std::to_string(c);
  }
  static std::atomic<bool> warned{false};
  if (unused.empty() || warned.exchange(true)) return;
  StandardErrorLine() << "lumacurve: warning: \"" << path << "\": channel"
                      << (unused.find(',') == std::string::npos ? " " : "s ") << unused
                      << " left out (a render holds colour and alpha only)\n";
}

// Says once per run that a file holds more pictures than the first, which alone is rendered.
void WarnAboutFurtherImages(const std::string& path, OIIO::ImageInput& input) {
  static std::atomic<bool> warned{false};
  if (!input.seek_subimage(1, 0) || warned.exchange(true)) return;
  StandardErrorLine() << "lumacurve: warning: \"" << path
                      << "\" holds more than one picture; only the first is rendered\n";
}

// The writers that keep a picture's orientation. Others drop it (PNG's), or, as DPX's, store it
// in a way their reader gives back as the picture's size turned.
bool HoldsOrientation(std::string_view format) {
  return IsOneOf(format, {"tiff", "jpeg", "openexr", "hdr"});
}

// Says once per run that a picture is written as stored, without the turn its source asks for.
void WarnAboutLostOrientation(const std::string& path, int orientation) {
  static std::atomic<bool> warned{false};
  if (warned.exchange(true)) return;
  StandardErrorLine()
      << "lumacurve: warning: \"" << path << "\": its format holds no orientation: the "
      << "picture is written as stored, without the turn or flip its source asks for "
      << "(orientation " << orientation << ")\n";
}

// Tags that describe the picture rather than its encoding, which a writer of another format or
// compression would otherwise lose or misread.
bool DescribesThePicture(std::string_view name) {
  for (const char* tag :
       {"ICCProfile", "Orientation", "XResolution", "YResolution", "ResolutionUnit",
        "PixelAspectRatio", "chromaticities", "ImageDescription", "Artist", "Copyright",
        "DocumentName", "Keywords", "Make", "Model"}) {
    if (name == tag) return true;
  }
  // Not IPTC: writers fill its fields from the tags above (Artist as IPTC:Creator), and a reader
  // merges both, so carried along they would grow with every pass.
  for (const char* prefix : {"Exif:", "GPS:"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The colour space an ICC profile describes ("RGB ", "GRAY", ...), empty when it is none.
std::string ProfileColourSpace(const OIIO::ParamValue* profile) {
  if (profile == nullptr || profile->type().basetype != OIIO::TypeDesc::UINT8 ||
      profile->type().size() < 20) {
    return "";
  }
  return std::string(static_cast<const char*>(profile->data()) + 16, 4);
}

// The formats whose writers embed a colour profile; others would say they cannot.
bool HoldsColourProfile(std::string_view format) {
  return IsOneOf(format, {"png", "jpeg", "tiff", "webp", "heif", "psd"});
}

// TIFF and OpenEXR pictures may hold associated alpha (colour premultiplied by it), which their
// readers leave as it is stored: TIFF says which it holds, OpenEXR's always is.
bool HoldsAssociatedAlpha(const OIIO::ImageSpec& imageSpec, std::string_view format) {
  return imageSpec.alpha_channel >= 0 && (format == "tiff" || format == "openexr") &&
         imageSpec.get_int_attribute("oiio:UnassociatedAlpha", 0) == 0;
}

std::shared_ptr<const PictureAttributes> AttributesOf(const OIIO::ImageSpec& imageSpec,
                                                      std::string_view format) {
  auto attributes = std::make_shared<PictureAttributes>();
  attributes->associatedAlpha = HoldsAssociatedAlpha(imageSpec, format);
  // A colour profile goes along whatever it describes: the writer keeps it only where it
  // describes the channels written.
  for (const OIIO::ParamValue& tag : imageSpec.extra_attribs) {
    if (DescribesThePicture(tag.name().string())) attributes->tags.push_back(tag);
  }
  attributes->width = imageSpec.width;
  attributes->height = imageSpec.height;
  attributes->x = imageSpec.x;
  attributes->y = imageSpec.y;
  attributes->fullX = imageSpec.full_x;
  attributes->fullY = imageSpec.full_y;
  attributes->fullWidth = imageSpec.full_width;
  attributes->fullHeight = imageSpec.full_height;
  return attributes;
}

template <class Sample>
ImageFrame ReadAs(OIIO::ImageInput& input, const OIIO::ImageSpec& description,
                  const std::string& path, OIIO::TypeDesc type, SampleDepth depth,
                  StandardErrorCapture& capture) {
  const size_t samples = static_cast<size_t>(description.width) *
                         static_cast<size_t>(description.height) *
                         static_cast<size_t>(description.nchannels);
  std::vector<Sample> stored(samples);
  if (!input.read_image(0, 0, 0, description.nchannels, type, stored.data())) {
    throw ReadFailure(path, WithPrinted(input.geterror(), capture));
  }
  // A reader may finish and still have complained: JPEG's fills in what a cut file lacks, and
  // TIFF's leaves the strips it could not read black, with a complaint for each.
  if (input.has_error()) {
    const std::string complaints = input.geterror();
    if (complaints.find("Premature end") != std::string::npos ||
        complaints.find("Read error") != std::string::npos) {
      throw ReadFailure(path, complaints.substr(0, complaints.find('\n')));
    }
    const std::string complaint = OneLine(complaints);
    StandardErrorLine() << "lumacurve: warning: \"" << path << "\": " << complaint
                        << "; the picture may be damaged\n";
  }
  const ChannelMap map = MapChannels(description);
  // The effect host's own limit (LUMACURVE_MAX_PIXELS) may stand below the one checked before.
  std::optional<hostkit::Frame> frame;
  try {
    frame.emplace(RgbFormatFor(depth), description.width, description.height);
  } catch (const std::length_error& error) {
    throw ReadFailure(path, error.what());
  }
  ImageFrame image{std::move(*frame), map.alpha >= 0, map.grey, depth, nullptr};
  StoredToBgra(stored, description.nchannels, map, image.frame);
  WarnAboutUnusedChannels(path, description, map);
  return image;
}

OIIO::TypeDesc TypeOf(SampleDepth depth) {
  switch (depth) {
    case SampleDepth::Uint8:
      return OIIO::TypeDesc::UINT8;
    case SampleDepth::Uint16:
      return OIIO::TypeDesc::UINT16;
    case SampleDepth::Half:
      return OIIO::TypeDesc::HALF;
    case SampleDepth::Float:
      break;
  }
  return OIIO::TypeDesc::FLOAT;
}

}  // namespace

uint32_t RgbFormatFor(SampleDepth depth) {
  switch (depth) {
    case SampleDepth::Uint8:
      return VX_PIXEL_FORMAT_BGRA_8U;
    case SampleDepth::Uint16:
      return VX_PIXEL_FORMAT_BGRA_16U;
    case SampleDepth::Half:
    case SampleDepth::Float:
      break;
  }
  return VX_PIXEL_FORMAT_BGRA_32F;
}

SampleDepth DepthOfFormat(uint32_t pixelFormat) {
  switch (hostkit::BytesPerPixel(pixelFormat)) {
    case 4:
      return SampleDepth::Uint8;
    case 8:
      return SampleDepth::Uint16;
    default:
      return SampleDepth::Float;
  }
}

namespace {

// Integer pictures stay integers of their own width (8-bit, else 16-bit), so that a picture that
// is not changed comes back bit for bit; anything with a fraction travels as float.
ImageFrame ReadImagePixels(OIIO::ImageInput& input, const OIIO::ImageSpec& description,
                           const std::string& path, StandardErrorCapture& capture) {
  switch (description.format.basetype) {
    case OIIO::TypeDesc::UINT8:
    case OIIO::TypeDesc::INT8:
      return ReadAs<uint8_t>(input, description, path, OIIO::TypeDesc::UINT8, SampleDepth::Uint8,
                             capture);
    case OIIO::TypeDesc::UINT16:
    case OIIO::TypeDesc::INT16:
    case OIIO::TypeDesc::UINT32:
    case OIIO::TypeDesc::INT32:
    case OIIO::TypeDesc::UINT64:
    case OIIO::TypeDesc::INT64:
      return ReadAs<uint16_t>(input, description, path, OIIO::TypeDesc::UINT16, SampleDepth::Uint16,
                              capture);
    case OIIO::TypeDesc::HALF:
      return ReadAs<float>(input, description, path, OIIO::TypeDesc::FLOAT, SampleDepth::Half,
                           capture);
    default:
      return ReadAs<float>(input, description, path, OIIO::TypeDesc::FLOAT, SampleDepth::Float,
                           capture);
  }
}

}  // namespace

ImageFrame ReadImage(const std::string& path, uint64_t maxPixels) {
  // The TIFF reader's threads, decoding a file's strips at once, crash in zlib on a file cut short
  // (each of them alone reports the missing bytes): strips are decoded one after another.
  static const bool kStripsInTurn = OIIO::attribute("tiff:multithread", 0);
  static_cast<void>(kStripsInTurn);
  CheckRegularFile(path, "image");
  StandardErrorCapture capture(PrintsOnStandardError(path));
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto input = OIIO::ImageInput::open(path, &config);
  if (!input) throw ReadFailure(path, WithPrinted(OIIO::geterror(), capture));
  // The first picture's dimensions, channel names and attributes.
  OIIO::ImageSpec description;
  if (!input->seek_subimage(0, 0, description)) {
    throw ReadFailure(path, WithPrinted(input->geterror(), capture));
  }
  CheckDeclaredPixels(path, description.width, description.height, maxPixels);
  if (description.deep) throw ReadFailure(path, "deep images are not supported");
  if (description.width <= 0 || description.height <= 0 || description.nchannels <= 0) {
    throw ReadFailure(path, "the image holds no pixels");
  }
  if (description.depth > 1) throw ReadFailure(path, "volume images are not supported");
  ImageFrame image = ReadImagePixels(*input, description, path, capture);
  image.attributes = AttributesOf(description, input->format_name());
  WarnAboutFurtherImages(path, *input);
  return image;
}

SampleDepth WritableDepth(const std::string& path, SampleDepth depth) {
  const auto output = OIIO::ImageOutput::create(path);
  if (!output) return depth;
  const std::string_view format = output->format_name();
  // Asked for more, these writers quietly fall back to 8 bits. (The portable maps' writer does
  // too, and when told 16 bits in its own attribute it scrambles the samples.)
  if (IsOneOf(format, {"jpeg", "bmp", "targa", "gif", "webp", "ico", "pnm"})) {
    return SampleDepth::Uint8;
  }
  // OpenEXR holds no 16-bit integers: its writer would make them half floats, which keep about 11
  // bits, where float keeps every level.
  if (format == "openexr" && depth == SampleDepth::Uint16) return SampleDepth::Float;
  const bool sixteenBits = format == "png" || format == "sgi";
  return sixteenBits && depth != SampleDepth::Uint8 ? SampleDepth::Uint16 : depth;
}

bool IsStillPicture(const std::string& path) {
  // Only the formats that are pictures and videos alike; a movie is not opened twice.
  std::error_code error;
  if (!IsOneOf(LowerCaseExtension(path), {".gif", ".webp", ".ico", ".apng", ".avif"}) ||
      !std::filesystem::is_regular_file(path, error)) {
    return false;
  }
  StandardErrorCapture capture(PrintsOnStandardError(path));
  auto input = OIIO::ImageInput::open(path);
  if (!input) {
    OIIO::geterror();
    return false;
  }
  return std::string_view(input->format_name()) != "ffmpeg" && !input->seek_subimage(1, 0);
}

void CheckImageWritable(const std::string& path) {
  if (!OIIO::ImageOutput::create(path)) {
    throw WriteFailure(path, "no image format is known for this file name");
  }
}

namespace {

// Opens a writer for writePath with the image description describe gives for it, has
// writePixels write the image to it and closes it, then writes the bytes out where the writer
// encoded them in memory.
template <typename Describe, typename WritePixels>
void WriteThroughImageOutput(const std::string& writePath, const std::string& targetPath,
                             Describe describe, WritePixels writePixels) {
  // Outlives the writer, whose destructor may still write to it.
  OIIO::Filesystem::IOVecOutput memory;
  auto output = OIIO::ImageOutput::create(writePath);
  if (!output) throw WriteFailure(targetPath, "no image format is known for this file name");
  const bool inMemory = EncodesInMemory(*output) && output->set_ioproxy(&memory);
  // Only a writer to the file can have been stopped by the file system.
  const auto failure = [&] {
    const std::string why = output->geterror();
    return WriteFailure(targetPath, inMemory ? WithTargetName(why, writePath, targetPath)
                                             : WriterFailure(why, writePath, targetPath));
  };
  const OIIO::ImageSpec imageSpec = describe(*output);
  if (!output->open(writePath, imageSpec)) throw failure();
  if (!writePixels(*output, imageSpec) || !output->close()) throw failure();
  if (inMemory) {
    if (const int error = WriteBytes(writePath, memory.buffer()); error != 0) {
      throw WriteFailure(targetPath, std::strerror(error));
    }
  }
}

}  // namespace

void WriteImage(const std::string& writePath, const std::string& targetPath,
                const hostkit::Frame& frame, bool withAlpha, bool grey, SampleDepth depth,
                const PictureAttributes* attributes) {
  if (frame.pixelFormat() != RgbFormatFor(depth)) {
    throw WriteFailure(targetPath, "frame in \"" + hostkit::PixelFormatName(frame.pixelFormat()) +
                                       "\", not the format of its depth");
  }
  const bool greyFrame = grey && FrameIsGrey(frame);
  const auto describe = [&](const OIIO::ImageOutput& output) {
    const bool alpha = withAlpha && output.supports("alpha");
    const int colourChannels =
        greyFrame && HoldsGrey(output.format_name(), writePath, alpha) ? 1 : 3;
    OIIO::ImageSpec imageSpec(frame.width(), frame.height(), colourChannels + (alpha ? 1 : 0),
                              TypeOf(depth));
    if (colourChannels == 1) {
      imageSpec.channelnames = {"Y"};
      if (alpha) imageSpec.channelnames.emplace_back("A");
      imageSpec.alpha_channel = alpha ? 1 : -1;
    }
    if (attributes != nullptr) {
      const std::string_view profileSpace = colourChannels == 1 ? "GRAY" : "RGB ";
      for (const OIIO::ParamValue& tag : attributes->tags) {
        if (tag.name() == "ICCProfile" && (!HoldsColourProfile(output.format_name()) ||
                                           ProfileColourSpace(&tag) != profileSpace)) {
          continue;
        }
        if (tag.name() == "Orientation" && !HoldsOrientation(output.format_name())) {
          const int orientation = tag.get_int();
          if (orientation != 1) WarnAboutLostOrientation(targetPath, orientation);
          continue;
        }
        imageSpec.attribute(tag.name().string(), tag.type(), tag.data());
      }
      // A proxy's windows are the picture's scaled as its pixels were, so that it keeps its place.
      const double scaleX = static_cast<double>(frame.width()) / attributes->width;
      const double scaleY = static_cast<double>(frame.height()) / attributes->height;
      const auto scaled = [](int value, double scale) {
        return static_cast<int>(std::lround(value * scale));
      };
      imageSpec.x = scaled(attributes->x, scaleX);
      imageSpec.y = scaled(attributes->y, scaleY);
      imageSpec.full_x = scaled(attributes->fullX, scaleX);
      imageSpec.full_y = scaled(attributes->fullY, scaleY);
      imageSpec.full_width = scaled(attributes->fullWidth, scaleX);
      imageSpec.full_height = scaled(attributes->fullHeight, scaleY);
    }
    // Samples go out as they are, with the picture's own kind of alpha: a TIFF says which it is,
    // and a writer of a format that holds only unassociated alpha divides associated colour by it.
    if (attributes == nullptr || !attributes->associatedAlpha) {
      imageSpec.attribute("oiio:UnassociatedAlpha", 1);
    }
    // No time stamp inside the file (TIFF would take the clock's): a frame renders to the same
    // bytes whenever and wherever it is rendered.
    imageSpec.attribute("DateTime", "");
    return imageSpec;
  };
  const auto writePixels = [&](OIIO::ImageOutput& output, const OIIO::ImageSpec& imageSpec) {
    const bool alpha = imageSpec.alpha_channel >= 0;
    const int colourChannels = imageSpec.nchannels - (alpha ? 1 : 0);
    // OpenEXR holds associated alpha only, and its writer takes the samples as they come.
    if (alpha && std::string_view(output.format_name()) == "openexr" &&
        (attributes == nullptr || !attributes->associatedAlpha)) {
      std::vector<float> samples;
      switch (depth) {
        case SampleDepth::Uint8:
          samples = AssociatedSamples<uint8_t>(frame, colourChannels, 255.0f);
          break;
        case SampleDepth::Uint16:
          samples = AssociatedSamples<uint16_t>(frame, colourChannels, 65535.0f);
          break;
        case SampleDepth::Half:
        case SampleDepth::Float:
          samples = AssociatedSamples<float>(frame, colourChannels, 1.0f);
          break;
      }
      return output.write_image(OIIO::TypeDesc::FLOAT, samples.data());
    }
    switch (depth) {
      case SampleDepth::Uint8:
        return output.write_image(OIIO::TypeDesc::UINT8,
                                  BgraToStored<uint8_t>(frame, colourChannels, alpha).data());
      case SampleDepth::Uint16:
        return output.write_image(OIIO::TypeDesc::UINT16,
                                  BgraToStored<uint16_t>(frame, colourChannels, alpha).data());
      case SampleDepth::Half:
      case SampleDepth::Float:
        break;
    }
    return output.write_image(OIIO::TypeDesc::FLOAT,
                              BgraToStored<float>(frame, colourChannels, alpha).data());
  };
  WriteThroughImageOutput(writePath, targetPath, describe, writePixels);
  CheckWrittenImage(writePath, targetPath, frame.width(), frame.height());
}

void WriteImageBuffer(const std::string& writePath, const std::string& targetPath,
                      const OIIO::ImageBuf& image, OIIO::TypeDesc sampleType) {
  const OIIO::ImageSpec description(image.roi(), sampleType);
  WriteThroughImageOutput(
      writePath, targetPath, [&](const OIIO::ImageOutput&) { return description; },
      [&](OIIO::ImageOutput& output, const OIIO::ImageSpec&) { return image.write(&output); });
  CheckWrittenImage(writePath, targetPath, description.width, description.height);
}

void CheckWrittenImage(const std::string& writePath, const std::string& targetPath, int width,
                       int height) {
  // What the reader says of a cut file is about the reading; the cause is the one told.
  StandardErrorCapture capture(PrintsOnStandardError(targetPath));
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  auto input = OIIO::ImageInput::open(writePath);
  if (!input) {
    capture.Release();
    OIIO::geterror();
    const std::string cause = ShortfallCause(writePath, pixels);
    throw WriteFailure(targetPath, cause.empty() ? "the file written reads back cut short" : cause);
  }
  const OIIO::ImageSpec imageSpec = input->spec_dimensions(0);
  if (imageSpec.width != width || imageSpec.height != height) {
    throw WriteFailure(targetPath, "the file written reads back as " +
                                       std::to_string(imageSpec.width) + "x" +
                                       std::to_string(imageSpec.height));
  }
  if (!DecodesInFull(writePath)) return;
  std::vector<uint8_t> samples(static_cast<size_t>(pixels) *
                               static_cast<size_t>(imageSpec.nchannels));
  if (!input->read_image(0, 0, 0, imageSpec.nchannels, OIIO::TypeDesc::UINT8, samples.data())) {
    capture.Release();
    input->geterror();
    const std::string cause = ShortfallCause(writePath, pixels);
    throw WriteFailure(targetPath, cause.empty() ? "the file written reads back cut short" : cause);
  }
}

void ReadAndWriteOnCallingThreads() { OIIO::attribute("threads", 1); }

}  // namespace lumacurve
