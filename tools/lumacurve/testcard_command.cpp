// Writing the test card in a depth suited to the file format its name picks.
#include "testcard_command.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "atomic_output.h"
#include "frame_conversion.h"
#include "image_io.h"
#include "testcard.h"

namespace lumacurve {
namespace {

// Picks a sample depth from the output's extension, draws the card in float, converts it to an RGB
// format of that depth and writes it under a temporary path that is committed last. The extension
// is compared in lower case, so ".TIFF" also gives 16 bits; an unknown or absent one gives 8.
SampleDepth DepthForFile(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == ".tif" || extension == ".tiff") return SampleDepth::Uint16;
  if (extension == ".exr" || extension == ".hdr" || extension == ".pfm") return SampleDepth::Float;
  return SampleDepth::Uint8;
}

}  // namespace

void RunTestcardCommand(const std::string& outputPath, FrameSize size) {
  // Comes before drawing, so an unsuitable output path costs no rendering.
  CheckImageWritable(outputPath);
  const SampleDepth depth = DepthForFile(outputPath);
  std::optional<hostkit::Frame> card;
  try {
    card.emplace(ConvertFrame(MakeTestcard(size), RgbFormatFor(depth)));
  } catch (const std::length_error& error) {
    throw std::length_error("--size " + std::to_string(size.width) + "x" +
                            std::to_string(size.height) + ": " + error.what());
  }
  AtomicOutput output(outputPath);
  WriteImage(output.temporaryPath(), outputPath, *card, false, false, depth);
  // Reached only if WriteImage did not throw.
  output.Commit();
}

}  // namespace lumacurve
