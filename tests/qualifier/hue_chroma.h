// Chroma whose qualifier hue is a given fraction of a turn: the turn of the hue plane undone.
#pragma once

#include <cmath>
#include <numbers>

#include "qualifier/qualifier_constants.h"

struct HueChroma {
  float u, v;
};

inline HueChroma ChromaAtHue(double hue, double magnitude) {
  const double angle = 2.0 * std::numbers::pi * hue;
  const double x = magnitude * std::cos(angle);
  const double y = magnitude * std::sin(angle);
  const double c = kHueCosine;
  const double s = kHueSine;
  return {static_cast<float>(-(x * s + y * c)), static_cast<float>(x * c - y * s)};
}
