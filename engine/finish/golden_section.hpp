#pragma once
// The golden-section search the bull-nose's segment contacts share: the place of the minimum of a
// convex function over a bracket, shrunk until the bracket is smaller than a tolerance.
#include <cmath>

// Enough steps to shrink any bracket below the tolerances the callers use.
inline constexpr int golden_section_steps = 200;

// The place of the minimum of a convex f over [lo, hi]; with stop_at_inside, the first place
// found where f is at most 0.
template <class function>
double golden_minimum(function&& f, double lo, double hi, double tolerance, bool stop_at_inside = false) {
  const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
  double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
  double fa = f(a), fb = f(b);
  for (int k = 0; k < golden_section_steps && hi - lo > tolerance; ++k) {
    if (stop_at_inside && (fa <= 0.0 || fb <= 0.0)) break;
    if (fa <= fb) {
      hi = b, b = a, fb = fa;
      a = hi - ratio * (hi - lo);
      fa = f(a);
    } else {
      lo = a, a = b, fa = fb;
      b = lo + ratio * (hi - lo);
      fb = f(b);
    }
  }
  return fa <= fb ? a : b;
}
