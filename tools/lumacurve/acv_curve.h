// Curves files (.acv) as presets: their composite curve becomes the effect's luma curve.
#pragma once

#include <hostkit/param_model.h>
#include <hostkit/param_values.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumacurve {

struct AcvPoint {
  uint16_t input = 0;   // X, 0..255
  uint16_t output = 0;  // Y, 0..255
};

// True for a path whose name ends in ".acv" (any case).
bool IsAcvPath(const std::string& path);

// The first (composite) curve of the file, as stored. Throws std::runtime_error naming the file
// when it cannot be read, is truncated or malformed, or holds a value beyond 0..255.
std::vector<AcvPoint> ReadAcvCompositeCurve(const std::string& path);

// Puts the composite curve into points 1 to n and the remaining points at (0, 0), out of use.
// Throws std::runtime_error naming the file and the count when it has more than 16 points.
void ApplyAcvCurve(const std::string& path, const hostkit::ParamModel& model,
                   hostkit::ParamValues& values);

}  // namespace lumacurve
