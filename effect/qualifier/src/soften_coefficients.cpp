// Deriche's second-order recursive Gaussian (R. Deriche, "Recursively implementing the Gaussian
// and its derivatives", 1993): the published constants b = 1.26, omega = 0.8448, a0 = 0.9629 and
// a1 = 1.942, with the gain k chosen so that forward plus backward response sums to 1.
#include "qualifier/soften_coefficients.h"

#include <cmath>

SoftenCoefficients ComputeSoftenCoefficients(double sigma) {
  constexpr float kDecay = 1.26f;
  constexpr float kDoubleDecay = 2.52f;
  constexpr float kFrequency = 0.8448f;
  constexpr float kA0 = 0.9629f;
  constexpr float kA1 = 1.942f;

  const double e1 = std::exp(-static_cast<double>(kDecay) / sigma);
  const double c = std::cos(static_cast<double>(kFrequency) / sigma);
  // Its own exponential, as the recursion is defined; squaring e1 differs in double for about
  // half of all blur sizes but rounds to the same single-precision d2 and D for every size tried
  // from 0.5 to 50 in steps of 0.00001.
  const double e2 = std::exp(-static_cast<double>(kDoubleDecay) / sigma);
  const double s = std::sin(static_cast<double>(kFrequency) / sigma);

  const float denominator = static_cast<float>((1.0 - (c * 2.0) * e1) + e2);
  const double d = denominator;
  const float total =
      static_cast<float>((((1.0 - c * e1) / d) * kA0 + ((s * e1) / d) * kA1) * 2.0 - kA0);
  const float k = 1.0f / total;

  SoftenCoefficients coefficients;
  coefficients.p0 = k * kA0;
  coefficients.p1 = static_cast<float>(
      e1 * (static_cast<double>(k * kA1) * s - static_cast<double>(coefficients.p0) * c));
  coefficients.d1 = static_cast<float>((e1 * -2.0) * c);
  coefficients.d2 = static_cast<float>(e2);
  coefficients.m1 = coefficients.p1 - coefficients.d1 * coefficients.p0;
  coefficients.m2 = -(coefficients.d2 * coefficients.p0);
  return coefficients;
}
