// Image files in and out of frames: pictures are read in their own sample type where possible, so
// that 8-bit and 16-bit pictures pass through exactly, and reordered into the RGB host formats.
#pragma once

#include <OpenImageIO/imagebuf.h>
#include <hostkit/frame.h>

#include <cstdint>
#include <memory>
#include <string>

#include "option_values.h"

namespace lumacurve {

// What a picture file says of its picture beyond the pixels, for a picture written from it: its
// colour profile, orientation, resolution, descriptive and camera tags, and where its pixels
// (width × height) lie in its display window.
struct PictureAttributes {
  OIIO::ParamValueList tags;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  int fullX = 0;
  int fullY = 0;
  int fullWidth = 0;
  int fullHeight = 0;
  // Colour premultiplied by alpha, as a TIFF may say or an OpenEXR holds by convention.
  bool associatedAlpha = false;
};

// An image as a frame in "bgra" (8-bit), "Bgra" (16-bit) or "BGra" (half and float pictures),
// with what is needed to write a result back in kind.
struct ImageFrame {
  hostkit::Frame frame;
  bool hasAlpha = false;  // without alpha, A is the sample maximum
  bool grey = false;      // stored with one colour channel, which the frame holds in B, G and R
  SampleDepth depth = SampleDepth::Uint8;
  std::shared_ptr<const PictureAttributes> attributes;
};

// The RGB host format a picture of this depth travels in.
uint32_t RgbFormatFor(SampleDepth depth);
// The depth a frame of this host format is written with by default.
SampleDepth DepthOfFormat(uint32_t pixelFormat);

// Reads the first image of a file with any format OpenImageIO reads. One or two colour channels
// are taken as grey; channels beyond colour and alpha, and further images in the file, are left
// out with a warning on standard error (once per kind and run). The file must be a regular file
// whose image holds at most maxPixels pixels, which is checked before any pixel is read. Throws
// std::runtime_error naming the file, in one line that includes whatever the image libraries said.
ImageFrame ReadImage(const std::string& path, uint64_t maxPixels);

// depth, or the deepest samples short of it that the format path names holds (PNG: 16-bit, not
// float; JPEG: 8-bit), for the formats whose writers would otherwise fall back to 8 bits; and
// float for 16-bit samples in OpenEXR, whose writer would make them half floats.
SampleDepth WritableDepth(const std::string& path, SampleDepth depth);

// Whether path, a GIF, WebP, ICO, APNG or AVIF file (formats of pictures and of videos alike),
// holds one picture that the image libraries read in a format of their own.
bool IsStillPicture(const std::string& path);

// Throws std::runtime_error naming the file when no image format is known for its extension.
void CheckImageWritable(const std::string& path);

// Writes frame, which must be in RgbFormatFor(depth), to writePath in the format its extension
// names; with alpha only when withAlpha and the format can hold it; with one grey channel when
// grey (the picture it was made from was grey), every pixel's B, G and R are alike and the format
// holds grey (with the alpha, if it is written); and with the attributes of the picture it was
// made from when given (a colour profile only where it describes the channels written, the
// windows scaled as the pixels were). Then checks the written file with CheckWrittenImage. Errors
// name targetPath, the name the user gave.
void WriteImage(const std::string& writePath, const std::string& targetPath,
                const hostkit::Frame& frame, bool withAlpha, bool grey, SampleDepth depth,
                const PictureAttributes* attributes = nullptr);

// Writes image with samples of sampleType to writePath in the format its extension names, then
// checks the written file with CheckWrittenImage. Errors name targetPath.
void WriteImageBuffer(const std::string& writePath, const std::string& targetPath,
                      const OIIO::ImageBuf& image, OIIO::TypeDesc sampleType);

// Reads writePath back and throws std::runtime_error naming targetPath unless it holds a
// width × height image. Writers whose short writes go unreported (PNG's, SGI's, BMP's, Targa's)
// are decoded in full.
void CheckWrittenImage(const std::string& writePath, const std::string& targetPath, int width,
                       int height);

// Has the image libraries read and write each file on the calling thread alone, for renders that
// run their own threads, one file each: -j then bounds the threads a render uses.
void ReadAndWriteOnCallingThreads();

}  // namespace lumacurve
