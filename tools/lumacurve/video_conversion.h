// Decoded video pictures into the effect's pixel formats and back. Where the source's matrix and
// the effect format's agree, Y, U and V travel as they are (only the chroma is resampled, and the
// depth rescaled with exact level arithmetic); otherwise the picture goes through 16-bit RGB.
// RGB video (lossless RGB masters) and grey are moved sample by sample, since libswscale rounds
// them; grey goes as Y beside neutral chroma.
#pragma once

#include <hostkit/frame.h>

#include <cstdint>

#include "av_owners.h"

namespace lumacurve {

// What a stream's pictures are: the facts the conversions and the output's tags need.
struct VideoPicture {
  AVPixelFormat pixelFormat = AV_PIX_FMT_NONE;
  int width = 0;
  int height = 0;
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVChromaLocation chromaLocation = AVCHROMA_LOC_UNSPECIFIED;
  AVRational sampleAspect{0, 1};
  AVFieldOrder fieldOrder = AV_FIELD_UNKNOWN;
};

// The effect format that keeps a source's depth and matrix: 8-bit studio-range YUV or grey goes
// as "vuya" (BT.601) or "vUYa" (BT.709), deeper or full-range YUV or grey as "VUya" or "VUYA"
// (float; grey of another matrix as BT.709), 8-bit RGB as "bgra", deeper RGB and YUV of other
// matrices as "Bgra". Grey without a range tag is full range.
uint32_t EffectFormatForVideo(const VideoPicture& source);

// The sample depth of a pixel format's first component.
int PixelFormatDepth(AVPixelFormat format);
// True when the pixel format carries alpha.
bool PixelFormatHasAlpha(AVPixelFormat format);
// True for grey of any depth or kind: luma (and alpha) alone.
bool IsGreyPixelFormat(AVPixelFormat format);
// Whether samples of this range tag and pixel format are full range: grey without a tag is, as
// libswscale and picture files take it; YUV without one is studio range unless its format's name
// says otherwise.
bool IsFullRange(AVColorRange range, AVPixelFormat format);

// Decoded frames of one stream into effect frames of width × height (the source's size, or a
// proxy's, scaled by libswscale).
class VideoToEffect {
 public:
  VideoToEffect(const VideoPicture& source, uint32_t effectFormat, int width, int height);
  hostkit::Frame Convert(const AVFrame& decoded);

 private:
  VideoPicture source_;
  uint32_t effectFormat_;
  int width_;
  int height_;
  bool yuvRoute_ = false;
  bool directRgb_ = false;  // RGB moved sample by sample, without libswscale
  bool grey_ = false;       // grey moved sample by sample, as Y beside neutral chroma
  AVPixelFormat swsTarget_ = AV_PIX_FMT_NONE;
  SwsContextPtr sws_;
  AvFramePtr planes_;
};

// Effect frames into frames an encoder takes in `target` (its pixel format, size and tags).
class EffectToVideo {
 public:
  EffectToVideo(uint32_t effectFormat, const VideoPicture& target);
  // A new reference-counted frame in the target's format.
  AvFramePtr Convert(const hostkit::Frame& rendered);

 private:
  uint32_t effectFormat_;
  VideoPicture target_;
  bool yuvRoute_ = false;
  bool directRgb_ = false;
  bool grey_ = false;
  AVPixelFormat swsSource_ = AV_PIX_FMT_NONE;
  SwsContextPtr sws_;
  AvFramePtr planes_;
};

}  // namespace lumacurve
