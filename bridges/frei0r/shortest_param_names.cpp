// Shortest unambiguous path suffixes as parameter names.
#include "shortest_param_names.h"

#include <hostkit/param_text.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string_view>

namespace lumacurve::frei0r {
namespace {

// Folds only A to Z, whatever the locale; other bytes stay as they are, so "É" and "é" remain
// different.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return lower;
}

// Pieces are trimmed and empty ones dropped, so "A//B/" gives A and B. After the last slash, npos
// - start reaches past the end and substr takes the rest.
std::vector<std::string> Segments(std::string_view path) {
  std::vector<std::string> segments;
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string_view segment = hostkit::TrimParamText(path.substr(start, slash - start));
    if (!segment.empty()) segments.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

// True when the last count segments of key close path too.
bool EndsWith(const std::vector<std::string>& path, const std::vector<std::string>& key,
              size_t count) {
  if (count > path.size()) return false;
  for (size_t i = 1; i <= count; ++i) {
    if (path[path.size() - i] != key[key.size() - i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> ShortestParamNames(const std::vector<std::string>& paths) {
  std::vector<std::vector<std::string>> segments;
  std::vector<std::vector<std::string>> folded;
  for (const std::string& path : paths) {
    segments.push_back(Segments(path));
    std::vector<std::string> lower;
    for (const std::string& segment : segments.back()) lower.push_back(Lower(segment));
    folded.push_back(std::move(lower));
  }

  std::vector<std::string> names;
  std::set<std::string> taken;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::vector<std::string>& own = folded[i];
    size_t count = 1;
    // Stops without testing the whole path, so a path whose shorter suffixes are all shared keeps
    // every segment: "A/Hue" and "B/Hue" share "hue" and become "A Hue" and "B Hue".
    for (; count < own.size(); ++count) {
      bool shared = false;
      for (size_t j = 0; j < paths.size() && !shared; ++j) {
        shared = j != i && EndsWith(folded[j], own, count);
      }
      if (!shared) break;
    }
    std::string name;
    // For a path without segments count is still 1, and 0 - 1 would wrap around; the min leaves
    // the name empty instead.
    for (size_t s = own.size() - std::min(count, own.size()); s < own.size(); ++s) {
      if (!name.empty()) name += ' ';
      name += segments[i][s];
    }
    // Suffixes that differ by segment can still join to the same text: "X/A B", "A/B" and "C/B"
    // give "A B" twice, and the second becomes "A B #2".
    if (!taken.insert(Lower(name)).second) {
      name += " #" + std::to_string(i + 1);
      taken.insert(Lower(name));
    }
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace lumacurve::frei0r
