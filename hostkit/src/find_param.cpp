// Looking a parameter up by unique identifier or by a case-insensitive suffix of its path.
#include <hostkit/param_model.h>

#include <charconv>
#include <stdexcept>

#include "text_util.h"

namespace hostkit {
namespace {

// Resolves a key to one parameter: a key of digits only is a unique identifier, anything else is
// the tail of a path. Keys and paths are cut into trimmed, lower-case segments and compared whole
// segment by whole segment. Find throws when nothing matches or the choice stays open; otherwise
// it returns a reference into params, which is valid only while that vector is unchanged.
bool IsAllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::vector<std::string> PathSegments(std::string_view path) {
  std::vector<std::string> segments = SplitText(path, '/');
  for (std::string& segment : segments) segment = ToLowerAscii(TrimSpaces(segment));
  return segments;
}

// The path a/b/c with the key b/c skips one segment and matches; the key "center" does not match a
// segment "hue center".
bool EndsWithSegments(const std::vector<std::string>& path, const std::vector<std::string>& key) {
  if (key.size() > path.size()) return false;
  const size_t skip = path.size() - key.size();
  for (size_t i = 0; i < key.size(); ++i) {
    if (path[skip + i] != key[i]) return false;
  }
  return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

const ParamInfo& ParamModel::Find(std::string_view rawKey, bool valuesOnly) const {
  const std::string_view key = TrimSpaces(rawKey);
  const std::string what = valuesOnly ? "value parameter" : "parameter";
  if (key.empty()) throw std::invalid_argument("empty parameter key");

  if (IsAllDigits(key)) {
    int32_t id = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
    // A number too large for int32 makes from_chars fail, so it is reported as an unknown
    // identifier instead of wrapping to another one.
    const ParamInfo* found =
        error == std::errc() && end == key.data() + key.size() ? WithId(id) : nullptr;
    if (found == nullptr) {
      throw std::invalid_argument("parameter " + Quoted(rawKey) + ": no parameter has identifier " +
                                  std::string(key));
    }
    if (valuesOnly && !found->IsValue()) {
      throw std::invalid_argument("parameter " + Quoted(rawKey) + ": identifier " +
                                  std::string(key) + " is a group (" + found->path +
                                  "), which holds no value");
    }
    return *found;
  }

  const std::vector<std::string> keySegments = PathSegments(key);
  for (const std::string& segment : keySegments) {
    if (segment.empty()) {
      throw std::invalid_argument("parameter " + Quoted(rawKey) + ": empty path segment");
    }
  }
  std::vector<const ParamInfo*> matches;
  const ParamInfo* wholePath = nullptr;
  int wholePathCount = 0;
  for (const ParamInfo& param : params) {
    // Entries that are not addressable carry only their group's path and would otherwise compete
    // with the group itself.
    if (!param.addressable || (valuesOnly && !param.IsValue())) continue;
    const std::vector<std::string> segments = PathSegments(param.path);
    if (!EndsWithSegments(segments, keySegments)) continue;
    matches.push_back(&param);
    // A matching tail of equal length is the whole path. It wins over longer matches, so "center"
    // finds a top-level "center" even if "hue/center" exists.
    if (segments.size() == keySegments.size()) {
      wholePath = &param;
      ++wholePathCount;
    }
  }
  // Two parameters with the same whole path decide nothing and end up in the ambiguity message,
  // where their identifiers tell them apart.
  if (wholePathCount == 1) return *wholePath;
  if (matches.size() == 1) return *matches.front();
  if (matches.empty()) {
    throw std::invalid_argument("parameter " + Quoted(rawKey) + ": no " + what +
                                " has this identifier or path");
  }
  std::string candidates;
  for (const ParamInfo* match : matches) {
    if (!candidates.empty()) candidates += ", ";
    candidates += Quoted(match->path) + " (id " + std::to_string(match->id) + ")";
  }
  throw std::invalid_argument("parameter " + Quoted(rawKey) + " is ambiguous; it matches " +
                              candidates);
}

}  // namespace hostkit
