#pragma once
// Where an edge's line crosses the vertical cylinder of a cutter's rim circle, as the flat's
// edge test and the taper's rim tests take it.
#include <cmath>

#include "engine/core/position.hpp"

// The line v0 + t u against the cylinder of squared radius r2 whose axis stands at (a, b) from
// v0 in x and y: t1 and t2 where it crosses, one double crossing for a grazing line
// (|discriminant| < 1e-5). 0 when the line misses it or runs vertically.
inline int vertical_cylinder_crossings(double a, double b, const kez_unit_vector& u, double r2,
                                       double& t1, double& t2) {
  const double l = u.x * u.x + u.y * u.y;
  if (l < 1e-24) return 0;
  const double h = -2.0 * (u.x * a + u.y * b);
  const double disc = h * h - 4.0 * l * (a * a + b * b - r2);
  if (std::fabs(disc) < 1e-5) {
    t1 = t2 = -h / (2.0 * l);
    return 1;
  }
  if (disc < 0.0) return 0;
  const double root = std::sqrt(disc);
  t1 = (root - h) / (2.0 * l);
  t2 = -(h + root) / (2.0 * l);
  return 1;
}
