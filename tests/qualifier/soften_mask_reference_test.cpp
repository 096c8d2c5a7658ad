// The soften filter on planes whose rows and columns differ in length, against Deriche's
// recursions worked out here in double precision with zero outside every line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "qualifier/soften_mask.h"

namespace {

// The filter runs in single precision from single-precision coefficients; against the double
// recursions it stays well within this on masks of 0..1.
constexpr double kTolerance = 2e-6;

struct Coefficients {
  double p0, p1, m1, m2, d1, d2;
};

// The published constants as the filter holds them (single precision), everything else in double.
Coefficients ReferenceCoefficients(double sigma) {
  const double b = 1.26f, omega = 0.8448f, a0 = 0.9629f, a1 = 1.942f, b2 = 2.52f;
  const double e1 = std::exp(-b / sigma);
  const double c = std::cos(omega / sigma);
  const double e2 = std::exp(-b2 / sigma);
  const double s = std::sin(omega / sigma);
  const double d = (1.0 - 2.0 * c * e1) + e2;
  const double k = 1.0 / ((((1.0 - c * e1) / d) * a0 + ((s * e1) / d) * a1) * 2.0 - a0);
  Coefficients r;
  r.p0 = k * a0;
  r.p1 = e1 * (k * a1 * s - r.p0 * c);
  r.d1 = -2.0 * e1 * c;
  r.d2 = e2;
  r.m1 = r.p1 - r.d1 * r.p0;
  r.m2 = -(r.d2 * r.p0);
  return r;
}

// One line through the forward and the backward recursion, samples beyond either end being 0.
std::vector<double> FilterLine(const std::vector<double>& x, const Coefficients& k) {
  const int64_t n = static_cast<int64_t>(x.size());
  auto at = [&](const std::vector<double>& line, int64_t i) {
    return i < 0 || i >= n ? 0.0 : line[static_cast<size_t>(i)];
  };
  std::vector<double> f(x.size()), g(x.size()), out(x.size());
  for (int64_t i = 0; i < n; ++i) {
    f[size_t(i)] =
        k.p1 * at(x, i - 1) + k.p0 * x[size_t(i)] - k.d1 * at(f, i - 1) - k.d2 * at(f, i - 2);
  }
  for (int64_t i = n - 1; i >= 0; --i) {
    g[size_t(i)] =
        k.m2 * at(x, i + 2) + k.m1 * at(x, i + 1) - k.d1 * at(g, i + 1) - k.d2 * at(g, i + 2);
  }
  for (size_t i = 0; i < x.size(); ++i) out[i] = f[i] + g[i];
  return out;
}

// A row-major plane in double.
struct ReferencePlane {
  int32_t width, height;
  std::vector<double> v;
  double& at(int32_t x, int32_t y) { return v[size_t(y) * size_t(width) + size_t(x)]; }
};

// Every row of the plane through the filter, or every column.
ReferencePlane FilterLines(ReferencePlane p, double sigma, bool alongRows) {
  const Coefficients k = ReferenceCoefficients(sigma);
  const int32_t lineCount = alongRows ? p.height : p.width;
  const int32_t length = alongRows ? p.width : p.height;
  auto sample = [&](int32_t line, int32_t i) -> double& {
    return alongRows ? p.at(i, line) : p.at(line, i);
  };
  for (int32_t line = 0; line < lineCount; ++line) {
    std::vector<double> x(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i) x[size_t(i)] = sample(line, i);
    x = FilterLine(x, k);
    for (int32_t i = 0; i < length; ++i) sample(line, i) = x[size_t(i)];
  }
  return p;
}

ReferencePlane FilterRows(const ReferencePlane& p, double sigma) {
  return FilterLines(p, sigma, true);
}

ReferencePlane FilterColumns(const ReferencePlane& p, double sigma) {
  return FilterLines(p, sigma, false);
}

// A mask with hard and soft parts and non-zero samples at every edge, so that whatever the
// recursions find beyond a line's end shows in its last samples.
std::vector<float> TestMask(int32_t width, int32_t height) {
  std::vector<float> mask(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t h = (x * 7 + y * 13 + (x * y) % 5) % 11;
      mask[size_t(y) * size_t(width) + size_t(x)] = h < 4 ? 1.0f : float(h - 4) / 7.0f;
    }
  }
  return mask;
}

struct PlaneCase {
  int32_t width, height;
  double sigmaX, sigmaY;
};

// The four ways the filter is run: each direction alone, both in one call (the column pass in
// place on the rows' result), and the frame pipeline's two calls, rows into a second plane and
// columns back into the first.
enum class Pass { kRows, kColumns, kBothInOneCall, kPipeline };

std::string Describe(const PlaneCase& c, Pass run) {
  const char* names[] = {"rows", "columns", "both in one call", "pipeline's two calls"};
  return std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
         names[static_cast<int>(run)];
}

TEST(SoftenMaskReference, NonSquarePlanesMatchTheRecursionsInDouble) {
  const PlaneCase planes[] = {{37, 11, 1.5, 2.5}, {5, 64, 2.0, 3.0}, {64, 5, 3.0, 1.0}};
  for (const PlaneCase& c : planes) {
    const std::vector<float> input = TestMask(c.width, c.height);
    ReferencePlane source{c.width, c.height, std::vector<double>(input.begin(), input.end())};
    const int32_t stride = c.width * 4;
    for (const Pass run : {Pass::kRows, Pass::kColumns, Pass::kBothInOneCall, Pass::kPipeline}) {
      SCOPED_TRACE(Describe(c, run));
      std::vector<float> mask = input;
      std::vector<float> second(input.size(), 0.0f);
      ReferencePlane expected = source;
      const std::vector<float>* result = &second;
      switch (run) {
        case Pass::kRows:
          SoftenMask(mask.data(), stride, second.data(), stride, c.width, c.height, c.sigmaX,
                     kSoftenRows);
          expected = FilterRows(source, c.sigmaX);
          break;
        case Pass::kColumns:
          SoftenMask(mask.data(), stride, second.data(), stride, c.width, c.height, c.sigmaY,
                     kSoftenColumns);
          expected = FilterColumns(source, c.sigmaY);
          break;
        case Pass::kBothInOneCall:
          SoftenMask(mask.data(), stride, second.data(), stride, c.width, c.height, c.sigmaX,
                     kSoftenRows | kSoftenColumns);
          expected = FilterColumns(FilterRows(source, c.sigmaX), c.sigmaX);
          break;
        case Pass::kPipeline:
          SoftenMask(mask.data(), stride, second.data(), stride, c.width, c.height, c.sigmaX,
                     kSoftenRows);
          SoftenMask(second.data(), stride, mask.data(), stride, c.width, c.height, c.sigmaY,
                     kSoftenColumns);
          expected = FilterColumns(FilterRows(source, c.sigmaX), c.sigmaY);
          result = &mask;
          break;
      }
      double worst = 0.0;
      int failures = 0;
      for (int32_t y = 0; y < c.height; ++y) {
        for (int32_t x = 0; x < c.width; ++x) {
          const double got = (*result)[size_t(y) * size_t(c.width) + size_t(x)];
          const double error = std::fabs(got - expected.at(x, y));
          worst = std::fmax(worst, error);
          if (!(error <= kTolerance) && ++failures <= 5) {
            ADD_FAILURE() << "sample " << x << "," << y << ": " << got << ", expected "
                          << expected.at(x, y);
          }
        }
      }
      EXPECT_LE(worst, kTolerance);
    }
  }
}

}  // namespace
