// Reading a curves file. Its layout, all 16-bit big-endian unsigned words:
//   version (1 or 4), curve count, then for each curve a point count followed by that many
//   (output, input) pairs, output first.
// The first curve is the composite (master) one; the others are per channel and are only checked
// to be whole; anything after the curves is not read (version 4 appends curve names there).
#include "acv_curve.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "curve_points.h"
#include "input_checks.h"

namespace lumacurve {
namespace {

std::runtime_error AcvFailure(const std::string& path, const std::string& why) {
  return std::runtime_error("curves file \"" + path + "\": " + why);
}

// A cursor over the file's bytes whose every read names the field it wanted when the file ends.
struct WordReader {
  const std::string& path;
  const std::vector<unsigned char>& bytes;
  size_t offset = 0;

  uint16_t Read(const std::string& field) {
    if (bytes.size() - offset < 2) {
      throw AcvFailure(path, "truncated: it ends at byte " + std::to_string(bytes.size()) +
                                 " where the " + field + " should be");
    }
    const auto word = static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
    offset += 2;
    return word;
  }
};

}  // namespace

bool IsAcvPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".acv";
}

std::vector<AcvPoint> ReadAcvCompositeCurve(const std::string& path) {
  CheckRegularFile(path, "curves file");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw AcvFailure(path, "cannot be read");
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  if (file.bad()) throw AcvFailure(path, "cannot be read");
  WordReader reader{path, bytes};
  const uint16_t version = reader.Read("version");
  if (version != 1 && version != 4) {
    throw AcvFailure(
        path, "version " + std::to_string(version) + " is not a curves file version (1 or 4)");
  }
  const uint16_t curves = reader.Read("curve count");
  if (curves == 0) throw AcvFailure(path, "holds no curve");
  const uint16_t count = reader.Read("point count");
  if (count == 0) throw AcvFailure(path, "its composite curve has no point");
  std::vector<AcvPoint> points;
  for (uint16_t i = 1; i <= count; ++i) {
    const std::string which = "point " + std::to_string(i);
    AcvPoint point;
    point.output = reader.Read(which + " output");
    point.input = reader.Read(which + " input");
    if (point.output > 255 || point.input > 255) {
      throw AcvFailure(path, which + " (input " + std::to_string(point.input) + ", output " +
                                 std::to_string(point.output) + ") is outside 0..255");
    }
    points.push_back(point);
  }
  // The per-channel curves are not used, but a file cut short in them is as damaged as one cut
  // in the composite curve.
  for (uint16_t curve = 2; curve <= curves; ++curve) {
    const std::string which = "curve " + std::to_string(curve) + "'s ";
    const uint16_t channelPoints = reader.Read(which + "point count");
    for (uint16_t i = 1; i <= channelPoints; ++i) {
      reader.Read(which + "point " + std::to_string(i) + " output");
      reader.Read(which + "point " + std::to_string(i) + " input");
    }
  }
  return points;
}

void ApplyAcvCurve(const std::string& path, const hostkit::ParamModel& model,
                   hostkit::ParamValues& values) {
  const std::vector<AcvPoint> points = ReadAcvCompositeCurve(path);
  if (points.size() > kCurvePointCount) {
    throw AcvFailure(path, "its composite curve has " + std::to_string(points.size()) +
                               " points; the effect takes at most " +
                               std::to_string(kCurvePointCount));
  }
  hostkit::ParamValues updated = values;
  for (int k = 1; k <= kCurvePointCount; ++k) {
    const bool inFile = static_cast<size_t>(k) <= points.size();
    const AcvPoint point = inFile ? points[static_cast<size_t>(k - 1)] : AcvPoint{};
    for (const auto& [index, value] : {std::pair{CurvePointXIndex(k), point.input},
                                       std::pair{CurvePointYIndex(k), point.output}}) {
      const hostkit::ParamInfo* param = model.AtIndex(index);
      if (param == nullptr)
        throw AcvFailure(path, "the effect has no curve point " + std::to_string(k));
      hostkit::SetParamNumber(*param, updated, value);
    }
  }
  values = std::move(updated);
}

}  // namespace lumacurve
