// Names of numbered frames: printf-style "name.%04d.exr" (or "%d", unpadded) and oiiotool's
// wildcards, where each "#" stands for 4 digits and each "@" for 1 ("name.#.exr" is
// "name.0001.exr", "name.@@@.exr" is "name.001.exr"); and frame lists such as "1-10,20,30-40:2".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumacurve {

struct FramePattern {
  std::string prefix;
  std::string suffix;
  int digits = 0;  // the padding; 0 for "%d"
};

// The pattern in path, or nothing when path names one file. Throws std::invalid_argument
// naming the path for a malformed pattern or more than one frame number.
std::optional<FramePattern> ParseFramePattern(const std::string& path);

// The file name of a frame (numbers 0 and above), padded with zeros to the pattern's digits.
std::string FramePath(const FramePattern& pattern, int64_t number);

// The frames of a list: comma-separated numbers N, ranges A-B and stepped ranges A-B:S (or
// A-BxS), in the order given, each frame once. Throws std::invalid_argument naming option and
// text.
std::vector<int64_t> ParseFrameList(std::string_view option, std::string_view text);

// The numbers of the files that exist and match the pattern, ascending.
std::vector<int64_t> ExistingFrames(const FramePattern& pattern);

}  // namespace lumacurve
