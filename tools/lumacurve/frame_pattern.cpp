// Frame patterns and frame lists.
#include "frame_pattern.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <stdexcept>

namespace lumacurve {
namespace {

// Turns numbered-frame names and frame-list texts into numbers and back. ParseFramePattern finds
// the one number placeholder in a path and splits the path around it; FramePath joins the pieces
// again around a number. ExistingFrames matches the names in a folder against those pieces and
// checks each number it finds through FramePath. ParseFrameList works apart from patterns and
// shares ParseNumber with ExistingFrames.
struct Found {
  size_t start = 0;
  size_t length = 0;
  int digits = 0;
};

// A "%d" or "%0Nd" at position i, N from 1 to 2 digits.
std::optional<Found> PrintfAt(const std::string& path, size_t i) {
  if (path[i] != '%') return std::nullopt;
  size_t j = i + 1;
  int digits = 0;
  if (j < path.size() && path[j] == '0') {
    ++j;
    const size_t first = j;
    while (j < path.size() && j - first < 2 && path[j] >= '0' && path[j] <= '9') {
      digits = digits * 10 + (path[j] - '0');
      ++j;
    }
    // "%0d" has no width after its zero and is no match, while "%05d" gives digits 5 and length 4.
    if (j == first) return std::nullopt;
  }
  if (j < path.size() && path[j] == 'd') return Found{i, j + 1 - i, digits};
  return std::nullopt;
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw std::invalid_argument("frame pattern \"" + path + "\": " + why);
}

bool ParseNumber(std::string_view text, int64_t& value) {
  // from_chars would accept a minus sign, so signs are turned away first. A number too large for
  // int64_t comes back as an error, and trailing text as in "12a" fails the end check.
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<FramePattern> ParseFramePattern(const std::string& path) {
  std::vector<Found> found;
  // Wildcards count only from here on, so a folder named "take#2" stays literal; %d is looked for
  // in the whole path.
  const size_t nameStart =
      path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1;
  for (size_t i = 0; i < path.size();) {
    if (const std::optional<Found> printfStyle = PrintfAt(path, i)) {
      found.push_back(*printfStyle);
      i += printfStyle->length;
    } else if (i >= nameStart && (path[i] == '#' || path[i] == '@')) {
      Found wildcard{i, 0, 0};
      while (i < path.size() && (path[i] == '#' || path[i] == '@')) {
        // A mixed run is one number: "#@@" gives 4 + 1 + 1 = 6 digits.
        wildcard.digits += path[i] == '#' ? 4 : 1;
        ++i;
      }
      wildcard.length = i - wildcard.start;
      found.push_back(wildcard);
    } else {
      ++i;
    }
  }
  if (found.empty()) {
    if (path.find('%') != std::string::npos && path.find('%') >= nameStart) {
      Refuse(path, "a frame number is written %d or %0Nd (N from 1 to 99), or # and @");
    }
    return std::nullopt;
  }
  if (found.size() > 1) Refuse(path, "it holds more than one frame number");
  if (found.front().digits > 18) Refuse(path, "more than 18 digits of frame number");
  return FramePattern{path.substr(0, found.front().start),
                      path.substr(found.front().start + found.front().length),
                      found.front().digits};
}

std::string FramePath(const FramePattern& pattern, int64_t number) {
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < pattern.digits) {
    digits.insert(0, static_cast<size_t>(pattern.digits) - digits.size(), '0');
  }
  return pattern.prefix + digits + pattern.suffix;
}

std::vector<int64_t> ParseFrameList(std::string_view option, std::string_view text) {
  const auto refuse = [&](std::string_view item, const std::string& why) {
    throw std::invalid_argument(std::string(option) + ": \"" + std::string(item) + "\" in \"" +
                                std::string(text) + "\" " + why);
  };
  constexpr int64_t kMaxFrames = 10'000'000;
  std::vector<int64_t> frames;
  std::set<int64_t> seen;
  size_t begin = 0;
  // With <=, an empty text or the empty item after a trailing comma still reaches ParseNumber and
  // is refused.
  while (begin <= text.size()) {
    const size_t comma = std::min(text.find(',', begin), text.size());
    const std::string_view item = text.substr(begin, comma - begin);
    begin = comma + 1;
    const size_t stepAt = item.find_first_of(":x");
    const std::string_view range = item.substr(0, stepAt);
    // Searching from 1 leaves a leading minus in the first number, where ParseNumber refuses it.
    const size_t dash = range.find('-', 1);
    int64_t first = 0;
    int64_t last = 0;
    int64_t step = 1;
    if (!ParseNumber(range.substr(0, dash), first) ||
        (dash != std::string_view::npos && !ParseNumber(range.substr(dash + 1), last))) {
      refuse(item, "is not a frame N, a range A-B or A-B:STEP of frames 0 and above");
    }
    if (dash == std::string_view::npos) {
      if (stepAt != std::string_view::npos) refuse(item, "has a step but no range");
      last = first;
    }
    if (stepAt != std::string_view::npos &&
        (!ParseNumber(item.substr(stepAt + 1), step) || step < 1)) {
      refuse(item, "has a step that is not a whole number of 1 or more");
    }
    if (last < first) refuse(item, "ends before it starts");
    // An item yields one frame more than this quotient, hence >=. Frames that repeat earlier ones
    // count here although they are dropped below.
    if ((last - first) / step + static_cast<int64_t>(frames.size()) >= kMaxFrames) {
      refuse(item, "makes more than 10000000 frames");
    }
    // Counted rather than stepped up to last, which would wrap past the largest frame number.
    const int64_t count = (last - first) / step;
    for (int64_t i = 0; i <= count; ++i) {
      const int64_t frame = first + i * step;
      // A repeated frame keeps its first place: "3,1-4" gives 3, 1, 2, 4.
      if (seen.insert(frame).second) frames.push_back(frame);
    }
  }
  return frames;
}

std::vector<int64_t> ExistingFrames(const FramePattern& pattern) {
  // The added "0" gives a prefix that ends in a slash a file name too, so "shots/" splits into
  // folder "shots" and name "0"; pop_back then takes the digit off again.
  const std::filesystem::path prefix(pattern.prefix + "0");
  const std::filesystem::path directory =
      prefix.has_parent_path() ? prefix.parent_path() : std::filesystem::path(".");
  std::string namePrefix = prefix.filename().string();
  namePrefix.pop_back();
  if (pattern.suffix.find('/') != std::string::npos) {
    throw std::invalid_argument("frame pattern \"" + pattern.prefix + "%d" + pattern.suffix +
                                "\": a frame number in a folder name needs --frames");
  }
  std::vector<int64_t> frames;
  std::error_code error;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    // At least one character must remain between prefix and suffix; this also keeps the two from
    // overlapping in a short name and the substr length below from wrapping.
    if (name.size() <= namePrefix.size() + pattern.suffix.size() ||
        name.compare(0, namePrefix.size(), namePrefix) != 0 ||
        name.compare(name.size() - pattern.suffix.size(), pattern.suffix.size(), pattern.suffix) !=
            0) {
      continue;
    }
    const std::string digits =
        name.substr(namePrefix.size(), name.size() - namePrefix.size() - pattern.suffix.size());
    int64_t number = 0;
    if (!ParseNumber(digits, number) ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    // Only the spelling FramePath would write counts: with 4 digits "0012" and "12345" pass, "12"
    // and "00012" do not. So no number is listed for a file that its path would not name.
    if (FramePath(FramePattern{"", "", pattern.digits}, number) != digits) continue;
    frames.push_back(number);
  }
  // Directory iteration has no set order.
  std::sort(frames.begin(), frames.end());
  return frames;
}

}  // namespace lumacurve
