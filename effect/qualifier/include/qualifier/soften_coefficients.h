// Coefficients of Deriche's second-order recursive Gaussian for one blur size.
#pragma once

struct SoftenCoefficients {
  float p0, p1;  // forward numerator
  float m1, m2;  // backward numerator
  float d1, d2;  // feedback, shared by both recursions
};

// Computed once per pass from sigma (> 0, in samples), normalised so that the whole response of
// the two recursions sums to 1 on an unbounded line.
SoftenCoefficients ComputeSoftenCoefficients(double sigma);
