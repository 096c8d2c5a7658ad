// Video pictures to and from the effect's formats. Y, U and V samples are mapped between depths
// and ranges through their levels (Y 16..235 and U, V 16..240 at 8 bits, times 2^(depth-8);
// full range 0..2^depth-1), so that an unchanged sample comes back to the same code. Alpha is
// widened by repeating its bits and narrowed by keeping the leading ones, as libswscale does.
#include "video_conversion.h"

#include <hostkit/pixel_format.h>
#include <vxfx/vxfx_suites.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame_conversion.h"

namespace lumacurve {
namespace {

enum class Matrix { Bt601, Bt709, Other };

// An untagged picture follows the usual practice of players: BT.709 from 720 lines up.
Matrix EffectiveMatrix(AVColorSpace matrix, int height) {
  switch (matrix) {
    case AVCOL_SPC_BT709:
      return Matrix::Bt709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return Matrix::Bt601;
    case AVCOL_SPC_UNSPECIFIED:
    case AVCOL_SPC_RESERVED:
      return height >= 720 ? Matrix::Bt709 : Matrix::Bt601;
    default:
      return Matrix::Other;
  }
}

// libswscale's coefficient table for a matrix (its numbering follows AVColorSpace).
const int* SwsCoefficients(AVColorSpace matrix, int height) {
  switch (EffectiveMatrix(matrix, height)) {
    case Matrix::Bt709:
      return sws_getCoefficients(SWS_CS_ITU709);
    case Matrix::Bt601:
      return sws_getCoefficients(SWS_CS_ITU601);
    case Matrix::Other:
      break;
  }
  return sws_getCoefficients(static_cast<int>(matrix));
}

Matrix MatrixOfEffectFormat(uint32_t format) {
  switch (format) {
    case VX_PIXEL_FORMAT_VUYA_601_32F:
    case VX_PIXEL_FORMAT_VUYA_601_16U:
    case VX_PIXEL_FORMAT_VUYA_601_8U:
      return Matrix::Bt601;
    case VX_PIXEL_FORMAT_VUYA_709_8U:
    case VX_PIXEL_FORMAT_VUYA_709_32F:
      return Matrix::Bt709;
    default:
      return Matrix::Other;
  }
}

bool IsEffectYuv(uint32_t format) { return MatrixOfEffectFormat(format) != Matrix::Other; }

const AVPixFmtDescriptor& Descriptor(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  if (descriptor == nullptr) throw std::runtime_error("unknown video pixel format");
  return *descriptor;
}

bool IsYuv(AVPixelFormat format) {
  const AVPixFmtDescriptor& d = Descriptor(format);
  const uint64_t notYuv =
      AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER;
  return (d.flags & notYuv) == 0 && d.nb_components >= 3;
}

bool HasAlpha(AVPixelFormat format) { return (Descriptor(format).flags & AV_PIX_FMT_FLAG_ALPHA); }

// Integer grey of 8 to 16 bits, with or without alpha: only Y (and A) to move, in any layout that
// libavutil's per-component line access reads and writes exactly.
bool IsGrey(AVPixelFormat format) {
  const AVPixFmtDescriptor& d = Descriptor(format);
  return IsGreyPixelFormat(format) &&
         (d.flags & (AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BITSTREAM)) == 0 &&
         d.comp[0].depth >= 8 && d.comp[0].depth <= 16;
}

// Planar 4:4:4 YUV at a depth, with or without alpha; depths without such a format go as 16.
AVPixelFormat PlanarYuv444(int depth, bool alpha) {
  const auto named = [alpha](int bits) {
    std::string name = std::string(alpha ? "yuva444p" : "yuv444p");
    if (bits > 8) name += std::to_string(bits) + "le";
    return av_get_pix_fmt(name.c_str());
  };
  const AVPixelFormat format = named(depth);
  return format != AV_PIX_FMT_NONE ? format : named(16);
}

// Where code 0 of Y and of U/V lies and how many codes span the nominal range; a float format
// holds the nominal values themselves (Y 0..1, U and V -0.5..0.5, A 0..1).
struct Levels {
  double yZero = 0;
  double ySpan = 1;
  double cZero = 0;
  double cSpan = 1;
  double maxCode = 1;  // also alpha's full scale
  bool integer = false;
  int depth = 0;  // bits of an integer code
};

Levels CodeLevels(int depth, bool fullRange) {
  const double max = std::ldexp(1.0, depth) - 1;
  if (fullRange) return Levels{0, max, std::ldexp(1.0, depth - 1), max, max, true, depth};
  const double scale = std::ldexp(1.0, depth - 8);
  return Levels{16 * scale, 219 * scale, 128 * scale, 224 * scale, max, true, depth};
}

Levels EffectLevels(uint32_t format) {
  switch (format) {
    case VX_PIXEL_FORMAT_VUYA_601_8U:
    case VX_PIXEL_FORMAT_VUYA_709_8U:
      return CodeLevels(8, false);
    case VX_PIXEL_FORMAT_VUYA_601_16U:
      return CodeLevels(16, false);
    default:
      return Levels{};
  }
}

// A nominal value as a code of the levels: rounded to nearest and held to the code range (NaN
// becomes 0); a float format keeps it as it is.
double ToCode(double nominal, double zero, double span, const Levels& levels) {
  const double code = zero + nominal * span;
  if (!levels.integer) return code;
  if (!(code >= 0)) return 0;
  return std::min(std::floor(code + 0.5), levels.maxCode);
}

// An alpha code as 16 bits, its own bits repeated: 4095 at 12 bits is 65535, 176 is 2816. A code
// widened so, and so alone, comes back to itself through libswscale's narrowing, whatever its
// dither, and through NarrowAlpha; a rescaled code (176 to 2817) may come back one higher.
uint32_t WidenAlpha(uint32_t code, int depth) {
  uint64_t wide = code;
  int bits = depth;
  for (; bits < 16; bits += depth) wide = (wide << depth) | code;
  return static_cast<uint32_t>(wide >> (bits - 16));
}

uint32_t NarrowAlpha(uint32_t wide, int depth) { return wide >> (16 - depth); }

// Alpha as a fraction of full scale (float formats hold it as such) and back to a code of the
// levels through its 16-bit code, which a float sample keeps.
double AlphaFraction(uint32_t code, const Levels& levels) {
  return WidenAlpha(code, levels.depth) / 65535.0;
}

double AlphaToCode(double fraction, const Levels& levels) {
  if (!levels.integer) return fraction;
  if (!(fraction > 0)) return 0;
  const double wide = std::min(std::floor(fraction * 65535 + 0.5), 65535.0);
  return NarrowAlpha(static_cast<uint32_t>(wide), levels.depth);
}

// One channel's code-to-code table from `from` levels to `to` levels.
template <class Out>
std::vector<Out> CodeTable(const Levels& from, const Levels& to, char channel) {
  std::vector<Out> table(static_cast<size_t>(from.maxCode) + 1);
  for (size_t code = 0; code < table.size(); ++code) {
    const double c = static_cast<double>(code);
    double value = 0;
    if (channel == 'y') {
      value = ToCode((c - from.yZero) / from.ySpan, to.yZero, to.ySpan, to);
    } else if (channel == 'c') {
      value = ToCode((c - from.cZero) / from.cSpan, to.cZero, to.cSpan, to);
    } else {
      value = AlphaToCode(AlphaFraction(static_cast<uint32_t>(code), from), to);
    }
    table[code] = static_cast<Out>(value);
  }
  return table;
}

// Planar Y, U, V (and A) into the effect's V, U, Y, A.
template <class Plane, class Out>
void PackPlanes(const AVFrame& planes, const Levels& planeLevels, hostkit::Frame& out,
                const Levels& outLevels) {
  const std::vector<Out> yTable = CodeTable<Out>(planeLevels, outLevels, 'y');
  const std::vector<Out> cTable = CodeTable<Out>(planeLevels, outLevels, 'c');
  const bool alpha = planes.data[3] != nullptr;
  const std::vector<Out> aTable =
      alpha ? CodeTable<Out>(planeLevels, outLevels, 'a') : std::vector<Out>{};
  const Out opaque = static_cast<Out>(outLevels.maxCode);
  for (int32_t y = 0; y < out.height(); ++y) {
    const auto row = [&](int plane) {
      return reinterpret_cast<const Plane*>(planes.data[plane] +
                                            static_cast<ptrdiff_t>(y) * planes.linesize[plane]);
    };
    const Plane* luma = row(0);
    const Plane* cb = row(1);
    const Plane* cr = row(2);
    const Plane* a = alpha ? row(3) : nullptr;
    Out* pixel = out.RowAs<Out>(y);
    for (int32_t x = 0; x < out.width(); ++x, pixel += 4) {
      pixel[0] = cTable[cr[x]];
      pixel[1] = cTable[cb[x]];
      pixel[2] = yTable[luma[x]];
      pixel[3] = alpha ? aTable[a[x]] : opaque;
    }
  }
}

// One effect sample as a code of the output's levels: float samples by their level arithmetic,
// integer ones through the table of every code.
template <class In, class Out>
Out EffectSampleToCode(In value, const std::vector<Out>& table, double zero, double span,
                       const Levels& outLevels) {
  if constexpr (std::is_floating_point_v<In>) {
    return static_cast<Out>(ToCode(static_cast<double>(value), zero, span, outLevels));
  } else {
    return table[value];
  }
}

template <class In, class Out>
Out EffectAlphaToCode(In value, const std::vector<Out>& table, const Levels& outLevels) {
  if constexpr (std::is_floating_point_v<In>) {
    return static_cast<Out>(AlphaToCode(static_cast<double>(value), outLevels));
  } else {
    return table[value];
  }
}

// The effect's V, U, Y, A into planar Y, U, V (and A).
template <class In, class Plane>
void UnpackPlanes(const hostkit::Frame& in, const Levels& inLevels, AVFrame& planes,
                  const Levels& planeLevels) {
  const bool alpha = planes.data[3] != nullptr;
  std::vector<Plane> yTable, cTable, aTable;
  if (inLevels.integer) {
    yTable = CodeTable<Plane>(inLevels, planeLevels, 'y');
    cTable = CodeTable<Plane>(inLevels, planeLevels, 'c');
    aTable = CodeTable<Plane>(inLevels, planeLevels, 'a');
  }
  const auto map = [&](In value, const std::vector<Plane>& table, double zero, double span) {
    return EffectSampleToCode(value, table, zero, span, planeLevels);
  };
  for (int32_t y = 0; y < in.height(); ++y) {
    const auto row = [&](int plane) {
      return reinterpret_cast<Plane*>(planes.data[plane] +
                                      static_cast<ptrdiff_t>(y) * planes.linesize[plane]);
    };
    Plane* luma = row(0);
    Plane* cb = row(1);
    Plane* cr = row(2);
    Plane* a = alpha ? row(3) : nullptr;
    const In* pixel = in.RowAs<In>(y);
    for (int32_t x = 0; x < in.width(); ++x, pixel += 4) {
      cr[x] = map(pixel[0], cTable, planeLevels.cZero, planeLevels.cSpan);
      cb[x] = map(pixel[1], cTable, planeLevels.cZero, planeLevels.cSpan);
      luma[x] = map(pixel[2], yTable, planeLevels.yZero, planeLevels.ySpan);
      if (alpha) a[x] = EffectAlphaToCode(pixel[3], aTable, planeLevels);
    }
  }
}

// Grey (and alpha) as the effect's Y (and A) beside neutral chroma, which no matrix alters, so
// that an untouched grey pixel comes back as it went.
template <class Out>
void PackGrey(const AVFrame& grey, const Levels& greyLevels, hostkit::Frame& out,
              const Levels& outLevels) {
  const AVPixFmtDescriptor& d = Descriptor(static_cast<AVPixelFormat>(grey.format));
  const bool alpha = d.nb_components == 2;
  const std::vector<Out> yTable = CodeTable<Out>(greyLevels, outLevels, 'y');
  const std::vector<Out> aTable =
      alpha ? CodeTable<Out>(greyLevels, outLevels, 'a') : std::vector<Out>{};
  const Out neutral = static_cast<Out>(outLevels.cZero);
  const Out opaque = static_cast<Out>(outLevels.maxCode);
  const uint8_t* planes[4] = {grey.data[0], grey.data[1], grey.data[2], grey.data[3]};
  std::vector<uint16_t> luma(static_cast<size_t>(out.width()));
  std::vector<uint16_t> a(alpha ? luma.size() : 0);
  for (int32_t y = 0; y < out.height(); ++y) {
    av_read_image_line2(luma.data(), planes, grey.linesize, &d, 0, y, 0, out.width(), 0, 2);
    if (alpha) av_read_image_line2(a.data(), planes, grey.linesize, &d, 0, y, 1, out.width(), 0, 2);
    Out* pixel = out.RowAs<Out>(y);
    for (size_t x = 0; x < luma.size(); ++x, pixel += 4) {
      pixel[0] = neutral;
      pixel[1] = neutral;
      pixel[2] = yTable[luma[x]];
      pixel[3] = alpha ? aTable[a[x]] : opaque;
    }
  }
}

// The line writer ORs each component into place, so the planes must start out zero.
void ClearPlanes(AVFrame& frame) {
  for (int plane = 0; plane < 4 && frame.data[plane] != nullptr; ++plane) {
    std::memset(frame.data[plane], 0,
                static_cast<size_t>(frame.linesize[plane]) * static_cast<size_t>(frame.height));
  }
}

// The effect's Y (and A) into grey; the chroma is dropped, as the effect changes only luma.
template <class In>
void UnpackGrey(const hostkit::Frame& in, const Levels& inLevels, AVFrame& grey,
                const Levels& greyLevels) {
  const AVPixFmtDescriptor& d = Descriptor(static_cast<AVPixelFormat>(grey.format));
  const bool alpha = d.nb_components == 2;
  std::vector<uint16_t> yTable, aTable;
  if (inLevels.integer) {
    yTable = CodeTable<uint16_t>(inLevels, greyLevels, 'y');
    aTable = CodeTable<uint16_t>(inLevels, greyLevels, 'a');
  }
  const auto map = [&](In value, const std::vector<uint16_t>& table, double zero, double span) {
    return EffectSampleToCode(value, table, zero, span, greyLevels);
  };
  ClearPlanes(grey);
  std::vector<uint16_t> luma(static_cast<size_t>(in.width()));
  std::vector<uint16_t> a(alpha ? luma.size() : 0);
  for (int32_t y = 0; y < in.height(); ++y) {
    const In* pixel = in.RowAs<In>(y);
    for (size_t x = 0; x < luma.size(); ++x, pixel += 4) {
      luma[x] = map(pixel[2], yTable, greyLevels.yZero, greyLevels.ySpan);
      if (alpha) a[x] = EffectAlphaToCode(pixel[3], aTable, greyLevels);
    }
    av_write_image_line2(luma.data(), grey.data, grey.linesize, &d, 0, y, 0, in.width(), 2);
    if (alpha) av_write_image_line2(a.data(), grey.data, grey.linesize, &d, 0, y, 1, in.width(), 2);
  }
}

template <class Plane>
void PackInto(const AVFrame& planes, const Levels& planeLevels, hostkit::Frame& out) {
  const Levels outLevels = EffectLevels(out.pixelFormat());
  switch (hostkit::BytesPerPixel(out.pixelFormat())) {
    case 4:
      return PackPlanes<Plane, uint8_t>(planes, planeLevels, out, outLevels);
    case 8:
      return PackPlanes<Plane, uint16_t>(planes, planeLevels, out, outLevels);
    default:
      return PackPlanes<Plane, float>(planes, planeLevels, out, outLevels);
  }
}

template <class Plane>
void UnpackFrom(const hostkit::Frame& in, AVFrame& planes, const Levels& planeLevels) {
  const Levels inLevels = EffectLevels(in.pixelFormat());
  switch (hostkit::BytesPerPixel(in.pixelFormat())) {
    case 4:
      return UnpackPlanes<uint8_t, Plane>(in, inLevels, planes, planeLevels);
    case 8:
      return UnpackPlanes<uint16_t, Plane>(in, inLevels, planes, planeLevels);
    default:
      return UnpackPlanes<float, Plane>(in, inLevels, planes, planeLevels);
  }
}

// The YUV effect format grey travels in: the effect's own, or for an RGB effect format a float
// one, through which R, G and B all carry Y since the chroma is neutral. Only the way back from
// RGB weighs R, G and B, by the grey picture's matrix.
uint32_t GreyCarrier(uint32_t effectFormat, Matrix matrix) {
  if (IsEffectYuv(effectFormat)) return effectFormat;
  return matrix == Matrix::Bt601 ? VX_PIXEL_FORMAT_VUYA_601_32F : VX_PIXEL_FORMAT_VUYA_709_32F;
}

hostkit::Frame GreyToEffect(const AVFrame& grey, bool fullRange, uint32_t effectFormat) {
  const uint32_t carrier = GreyCarrier(effectFormat, Matrix::Bt709);
  hostkit::Frame out(carrier, grey.width, grey.height);
  const Levels greyLevels =
      CodeLevels(PixelFormatDepth(static_cast<AVPixelFormat>(grey.format)), fullRange);
  const Levels outLevels = EffectLevels(carrier);
  switch (hostkit::BytesPerPixel(carrier)) {
    case 4:
      PackGrey<uint8_t>(grey, greyLevels, out, outLevels);
      break;
    case 8:
      PackGrey<uint16_t>(grey, greyLevels, out, outLevels);
      break;
    default:
      PackGrey<float>(grey, greyLevels, out, outLevels);
  }
  if (carrier == effectFormat) return out;
  return ConvertFrame(out, effectFormat);
}

void EffectToGrey(const hostkit::Frame& rendered, bool fullRange, Matrix matrix, AVFrame& grey) {
  const uint32_t carrier = GreyCarrier(rendered.pixelFormat(), matrix);
  const bool direct = carrier == rendered.pixelFormat();
  const hostkit::Frame converted =
      direct ? hostkit::Frame(carrier, 0, 0) : ConvertFrame(rendered, carrier);
  const hostkit::Frame& yuv = direct ? rendered : converted;
  const Levels greyLevels =
      CodeLevels(PixelFormatDepth(static_cast<AVPixelFormat>(grey.format)), fullRange);
  const Levels inLevels = EffectLevels(carrier);
  switch (hostkit::BytesPerPixel(carrier)) {
    case 4:
      return UnpackGrey<uint8_t>(yuv, inLevels, grey, greyLevels);
    case 8:
      return UnpackGrey<uint16_t>(yuv, inLevels, grey, greyLevels);
    default:
      return UnpackGrey<float>(yuv, inLevels, grey, greyLevels);
  }
}

// RGB integers of up to 16 bits in any layout (packed or planar, either byte order), which
// libavutil's per-component line access reads and writes exactly; libswscale would pass them
// through its YUV intermediate and round.
bool IsDirectRgb(AVPixelFormat format) {
  const AVPixFmtDescriptor& d = Descriptor(format);
  const uint64_t excluded =
      AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER;
  if (!(d.flags & AV_PIX_FMT_FLAG_RGB) || (d.flags & excluded) || d.nb_components < 3) {
    return false;
  }
  for (int c = 0; c < d.nb_components; ++c) {
    if (d.comp[c].depth > 16) return false;
  }
  return true;
}

// A code of one full-range integer scale on another, rounded to nearest.
uint64_t Rescale(uint64_t code, uint64_t fromMax, uint64_t toMax) {
  return (code * toMax + fromMax / 2) / fromMax;
}

// Where R, G, B and A (the descriptor's component order) lie in a B, G, R, A pixel.
constexpr int kBgraSlot[4] = {2, 1, 0, 3};

template <class Out>
void DirectRgbToBgra(const AVFrame& in, hostkit::Frame& out) {
  const AVPixFmtDescriptor& d = Descriptor(static_cast<AVPixelFormat>(in.format));
  const uint8_t* planes[4] = {in.data[0], in.data[1], in.data[2], in.data[3]};
  const uint64_t outMax = std::numeric_limits<Out>::max();
  std::vector<uint16_t> line(static_cast<size_t>(out.width()));
  for (int32_t y = 0; y < out.height(); ++y) {
    Out* row = out.RowAs<Out>(y);
    for (int c = 0; c < 4; ++c) {
      if (c >= d.nb_components) {
        for (int32_t x = 0; x < out.width(); ++x) row[4 * x + 3] = static_cast<Out>(outMax);
        continue;
      }
      av_read_image_line2(line.data(), planes, in.linesize, &d, 0, y, c, out.width(), 0, 2);
      const uint64_t inMax = (uint64_t{1} << d.comp[c].depth) - 1;
      for (int32_t x = 0; x < out.width(); ++x) {
        row[4 * x + kBgraSlot[c]] = static_cast<Out>(Rescale(line[size_t(x)], inMax, outMax));
      }
    }
  }
}

template <class In>
void BgraToDirectRgb(const hostkit::Frame& in, AVFrame& out) {
  const AVPixFmtDescriptor& d = Descriptor(static_cast<AVPixelFormat>(out.format));
  const uint64_t inMax = std::numeric_limits<In>::max();
  ClearPlanes(out);
  std::vector<uint16_t> line(static_cast<size_t>(in.width()));
  for (int32_t y = 0; y < in.height(); ++y) {
    const In* row = in.RowAs<In>(y);
    for (int c = 0; c < d.nb_components; ++c) {
      const uint64_t outMax = (uint64_t{1} << d.comp[c].depth) - 1;
      for (int32_t x = 0; x < in.width(); ++x) {
        line[size_t(x)] = static_cast<uint16_t>(Rescale(row[4 * x + kBgraSlot[c]], inMax, outMax));
      }
      av_write_image_line2(line.data(), out.data, out.linesize, &d, 0, y, c, in.width(), 2);
    }
  }
}

AvFramePtr AllocatePicture(AVPixelFormat format, int width, int height) {
  AvFramePtr frame = NewAvFrame();
  frame->format = format;
  frame->width = width;
  frame->height = height;
  const int result = av_frame_get_buffer(frame.get(), 0);
  if (result < 0) throw std::runtime_error("cannot allocate a video frame: " + AvErrorText(result));
  return frame;
}

// Resampling that keeps samples exact where it can: chroma planes resampled at the same picture
// size by replication and decimation (an unchanged U or V comes back as it was), anything scaled
// or crossing between RGB and YUV bicubic with full chroma interpolation; accurate rounding and
// bit-exact arithmetic throughout, so that every run gives the same bytes.
int SwsFlags(bool exactCopy) {
  const int common = SWS_ACCURATE_RND | SWS_BITEXACT;
  if (exactCopy) return SWS_POINT | common;
  return SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP | common;
}

SwsContextPtr MakeSws(int sourceWidth, int sourceHeight, AVPixelFormat sourceFormat,
                      int targetWidth, int targetHeight, AVPixelFormat targetFormat, int flags) {
  SwsContextPtr sws(sws_getContext(sourceWidth, sourceHeight, sourceFormat, targetWidth,
                                   targetHeight, targetFormat, flags, nullptr, nullptr, nullptr));
  if (!sws) {
    throw std::runtime_error(std::string("libswscale cannot convert ") +
                             av_get_pix_fmt_name(sourceFormat) + " " + std::to_string(sourceWidth) +
                             "x" + std::to_string(sourceHeight) + " to " +
                             av_get_pix_fmt_name(targetFormat) + " " + std::to_string(targetWidth) +
                             "x" + std::to_string(targetHeight));
  }
  return sws;
}

void SetColourDetails(SwsContext* sws, const int* sourceTable, bool sourceFull,
                      const int* targetTable, bool targetFull) {
  sws_setColorspaceDetails(sws, sourceTable, sourceFull ? 1 : 0, targetTable, targetFull ? 1 : 0, 0,
                           1 << 16, 1 << 16);
}

}  // namespace

int PixelFormatDepth(AVPixelFormat format) { return Descriptor(format).comp[0].depth; }

bool PixelFormatHasAlpha(AVPixelFormat format) { return HasAlpha(format); }

bool IsGreyPixelFormat(AVPixelFormat format) {
  const uint64_t notGrey =
      AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BAYER;
  const AVPixFmtDescriptor& d = Descriptor(format);
  return (d.flags & notGrey) == 0 && d.nb_components <= 2;
}

bool IsFullRange(AVColorRange range, AVPixelFormat format) {
  if (IsGrey(format)) return range != AVCOL_RANGE_MPEG;
  return range == AVCOL_RANGE_JPEG || std::string(Descriptor(format).name).rfind("yuvj", 0) == 0;
}

uint32_t EffectFormatForVideo(const VideoPicture& source) {
  const int depth = PixelFormatDepth(source.pixelFormat);
  const bool grey = IsGrey(source.pixelFormat);
  if (IsYuv(source.pixelFormat) || grey) {
    const bool full = IsFullRange(source.range, source.pixelFormat);
    Matrix matrix = EffectiveMatrix(source.matrix, source.height);
    // Grey has no chroma for a matrix to act on, so a YUV format carries it whatever its tag.
    if (grey && matrix == Matrix::Other) matrix = Matrix::Bt709;
    switch (matrix) {
      case Matrix::Bt709:
        return depth == 8 && !full ? VX_PIXEL_FORMAT_VUYA_709_8U : VX_PIXEL_FORMAT_VUYA_709_32F;
      case Matrix::Bt601:
        return depth == 8 && !full ? VX_PIXEL_FORMAT_VUYA_601_8U : VX_PIXEL_FORMAT_VUYA_601_32F;
      case Matrix::Other:
        return VX_PIXEL_FORMAT_BGRA_16U;
    }
  }
  const bool rgb = Descriptor(source.pixelFormat).flags & AV_PIX_FMT_FLAG_RGB;
  return rgb && depth <= 8 ? VX_PIXEL_FORMAT_BGRA_8U : VX_PIXEL_FORMAT_BGRA_16U;
}

VideoToEffect::VideoToEffect(const VideoPicture& source, uint32_t effectFormat, int width,
                             int height)
    : source_(source), effectFormat_(effectFormat), width_(width), height_(height) {
  const bool scaled = width != source.width || height != source.height;
  const bool full = IsFullRange(source.range, source.pixelFormat);
  const int* sourceTable = SwsCoefficients(source.matrix, source.height);
  yuvRoute_ = IsYuv(source.pixelFormat) && IsEffectYuv(effectFormat) &&
              EffectiveMatrix(source.matrix, source.height) == MatrixOfEffectFormat(effectFormat);
  if (yuvRoute_) {
    swsTarget_ = PlanarYuv444(PixelFormatDepth(source.pixelFormat), HasAlpha(source.pixelFormat));
    sws_ = MakeSws(source.width, source.height, source.pixelFormat, width, height, swsTarget_,
                   SwsFlags(!scaled));
    SetColourDetails(sws_.get(), sourceTable, full, sourceTable, full);
    planes_ = AllocatePicture(swsTarget_, width, height);
  } else if (IsGrey(source.pixelFormat)) {
    grey_ = true;
    // A proxy is scaled within the grey format itself, which leaves its levels alone (through
    // RGB, studio-range codes below black would be clipped).
    if (scaled) {
      swsTarget_ = source.pixelFormat;
      sws_ = MakeSws(source.width, source.height, source.pixelFormat, width, height, swsTarget_,
                     SwsFlags(false));
      planes_ = AllocatePicture(swsTarget_, width, height);
    }
  } else if (IsDirectRgb(source.pixelFormat) && !scaled) {
    directRgb_ = true;
  } else {
    swsTarget_ = effectFormat == VX_PIXEL_FORMAT_BGRA_8U ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGRA64LE;
    sws_ = MakeSws(source.width, source.height, source.pixelFormat, width, height, swsTarget_,
                   SwsFlags(false));
    // Between RGB formats libswscale's defaults keep the samples; a matrix only for YUV.
    if (IsYuv(source.pixelFormat)) {
      SetColourDetails(sws_.get(), sourceTable, full, sws_getCoefficients(SWS_CS_DEFAULT), true);
    }
  }
}

hostkit::Frame VideoToEffect::Convert(const AVFrame& decoded) {
  if (decoded.width != source_.width || decoded.height != source_.height ||
      decoded.format != source_.pixelFormat) {
    throw std::runtime_error("the picture size or pixel format changes within the stream");
  }
  if (yuvRoute_) {
    sws_scale(sws_.get(), decoded.data, decoded.linesize, 0, decoded.height, planes_->data,
              planes_->linesize);
    hostkit::Frame out(effectFormat_, width_, height_);
    const int depth = PixelFormatDepth(swsTarget_);
    const Levels levels = CodeLevels(depth, IsFullRange(source_.range, source_.pixelFormat));
    if (depth > 8) {
      PackInto<uint16_t>(*planes_, levels, out);
    } else {
      PackInto<uint8_t>(*planes_, levels, out);
    }
    return out;
  }
  if (grey_) {
    const bool full = IsFullRange(source_.range, source_.pixelFormat);
    if (!sws_) return GreyToEffect(decoded, full, effectFormat_);
    sws_scale(sws_.get(), decoded.data, decoded.linesize, 0, decoded.height, planes_->data,
              planes_->linesize);
    return GreyToEffect(*planes_, full, effectFormat_);
  }
  if (directRgb_) {
    const bool deep = PixelFormatDepth(source_.pixelFormat) > 8;
    hostkit::Frame rgb(deep ? VX_PIXEL_FORMAT_BGRA_16U : VX_PIXEL_FORMAT_BGRA_8U, width_, height_);
    if (deep) {
      DirectRgbToBgra<uint16_t>(decoded, rgb);
    } else {
      DirectRgbToBgra<uint8_t>(decoded, rgb);
    }
    if (rgb.pixelFormat() == effectFormat_) return rgb;
    return ConvertFrame(rgb, effectFormat_);
  }
  const uint32_t rgbFormat =
      swsTarget_ == AV_PIX_FMT_BGRA ? VX_PIXEL_FORMAT_BGRA_8U : VX_PIXEL_FORMAT_BGRA_16U;
  hostkit::Frame rgb(rgbFormat, width_, height_);
  uint8_t* targetData[4] = {reinterpret_cast<uint8_t*>(rgb.Row(0)), nullptr, nullptr, nullptr};
  int targetLines[4] = {rgb.rowBytes(), 0, 0, 0};
  sws_scale(sws_.get(), decoded.data, decoded.linesize, 0, decoded.height, targetData, targetLines);
  if (rgbFormat == effectFormat_) return rgb;
  return ConvertFrame(rgb, effectFormat_);
}

EffectToVideo::EffectToVideo(uint32_t effectFormat, const VideoPicture& target)
    : effectFormat_(effectFormat), target_(target) {
  const bool full = IsFullRange(target.range, target.pixelFormat);
  const int* targetTable = SwsCoefficients(target.matrix, target.height);
  yuvRoute_ = IsYuv(target.pixelFormat) && IsEffectYuv(effectFormat) &&
              EffectiveMatrix(target.matrix, target.height) == MatrixOfEffectFormat(effectFormat);
  if (yuvRoute_) {
    swsSource_ = PlanarYuv444(PixelFormatDepth(target.pixelFormat), HasAlpha(target.pixelFormat));
    planes_ = AllocatePicture(swsSource_, target.width, target.height);
    sws_ = MakeSws(target.width, target.height, swsSource_, target.width, target.height,
                   target.pixelFormat, SwsFlags(true));
    SetColourDetails(sws_.get(), targetTable, full, targetTable, full);
  } else if (IsGrey(target.pixelFormat)) {
    grey_ = true;
  } else if (IsDirectRgb(target.pixelFormat)) {
    directRgb_ = true;
    swsSource_ = effectFormat == VX_PIXEL_FORMAT_BGRA_8U ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGRA64LE;
  } else {
    swsSource_ = effectFormat == VX_PIXEL_FORMAT_BGRA_8U ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGRA64LE;
    sws_ = MakeSws(target.width, target.height, swsSource_, target.width, target.height,
                   target.pixelFormat, SwsFlags(false));
    if (IsYuv(target.pixelFormat)) {
      SetColourDetails(sws_.get(), sws_getCoefficients(SWS_CS_DEFAULT), true, targetTable, full);
    }
  }
}

AvFramePtr EffectToVideo::Convert(const hostkit::Frame& rendered) {
  if (rendered.pixelFormat() != effectFormat_ || rendered.width() != target_.width ||
      rendered.height() != target_.height) {
    throw std::runtime_error("a rendered frame does not match the video's size and format");
  }
  AvFramePtr out = AllocatePicture(target_.pixelFormat, target_.width, target_.height);
  if (yuvRoute_) {
    const int depth = PixelFormatDepth(swsSource_);
    const Levels levels = CodeLevels(depth, IsFullRange(target_.range, target_.pixelFormat));
    if (depth > 8) {
      UnpackFrom<uint16_t>(rendered, *planes_, levels);
    } else {
      UnpackFrom<uint8_t>(rendered, *planes_, levels);
    }
    sws_scale(sws_.get(), planes_->data, planes_->linesize, 0, target_.height, out->data,
              out->linesize);
    return out;
  }
  if (grey_) {
    EffectToGrey(rendered, IsFullRange(target_.range, target_.pixelFormat),
                 EffectiveMatrix(target_.matrix, target_.height), *out);
    return out;
  }
  const uint32_t rgbFormat =
      swsSource_ == AV_PIX_FMT_BGRA ? VX_PIXEL_FORMAT_BGRA_8U : VX_PIXEL_FORMAT_BGRA_16U;
  const hostkit::Frame converted = rendered.pixelFormat() == rgbFormat
                                       ? hostkit::Frame(rgbFormat, 0, 0)
                                       : ConvertFrame(rendered, rgbFormat);
  const hostkit::Frame& rgb = rendered.pixelFormat() == rgbFormat ? rendered : converted;
  if (directRgb_) {
    if (rgbFormat == VX_PIXEL_FORMAT_BGRA_16U) {
      BgraToDirectRgb<uint16_t>(rgb, *out);
    } else {
      BgraToDirectRgb<uint8_t>(rgb, *out);
    }
    return out;
  }
  const uint8_t* sourceData[4] = {reinterpret_cast<const uint8_t*>(rgb.Row(0)), nullptr, nullptr,
                                  nullptr};
  const int sourceLines[4] = {rgb.rowBytes(), 0, 0, 0};
  sws_scale(sws_.get(), sourceData, sourceLines, 0, target_.height, out->data, out->linesize);
  return out;
}

}  // namespace lumacurve
