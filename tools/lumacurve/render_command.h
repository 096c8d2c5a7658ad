// "lumacurve render INPUT OUTPUT [options]": pictures, numbered sequences, video files and raw
// streams through the effect.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumacurve {

struct RenderRequest {
  std::string input;
  std::string output;
  // The format frames are handed to the effect in; by default "VUya", or for a video the one
  // that keeps its depth and matrix.
  std::optional<std::string> pixelFormat;
  std::vector<std::string> settings;  // "KEY=VALUE", applied after the preset, in order
  std::optional<std::string> preset;
  std::optional<std::string> downsample;   // "X/Y,X/Y"
  std::optional<std::string> pixelAspect;  // "N/D"
  std::optional<std::string> depth;        // "8", "16" or "float"
  std::optional<std::string> rawSize;      // "WxH", for a raw input
  std::optional<std::string> savePreset;   // where the effective values are saved as a preset
  std::optional<int64_t> maxPixels;        // frames above it are refused; hostkit's limit else
  // Batches.
  std::optional<std::string> frames;  // a frame list, for a sequence input
  bool resume = false;
  bool skipMissing = false;
  std::optional<int> jobs;
  bool quiet = false;
  // Video output.
  std::optional<std::string> codec;
  std::optional<std::string> pixFmt;
  std::optional<double> quality;
  std::optional<double> crf;
  std::optional<std::string> frameRate;  // "N/D" or N, for a video made from pictures
};

// Checks every option and parameter before anything is read or written; every output file
// appears only once it is complete. Throws std::exception with a one-line reason; returns the
// exit status (0, or 128 + the signal's number when a signal stopped the render, after saying
// so on standard error).
int RunRenderCommand(const RenderRequest& request, const std::string& pluginPath);

}  // namespace lumacurve
