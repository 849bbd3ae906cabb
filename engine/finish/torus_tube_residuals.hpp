#pragma once
// The part of the bull-nose's tangency residuals that its drop and its push share: the height
// gap of the edge point below the torus's centre plane, the damped retreat into the tube's height
// range, and F1, F2 and dF1/dt with the values the derivatives are built from. The two differ in
// the moved parameter (the depth or the push distance), the damping of the edge parameter and
// the derivatives along the moved parameter, which the caller adds.
#include <cmath>

#include "engine/core/engine_parameters.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/bull_cutter.hpp"

struct tube_point {
  double w = 0.0;   // height gap of the reference point above the edge point
  double sq = 0.0;  // rc^2 - w^2
  double r = 0.0;   // the tube's half width there, sqrt(sq)
  double k = 0.0;   // rf / r + 1
  double m = 0.0;   // (w^2 / sq + 1) rf
};

// With (a, b) the XY offset of the reference point from the edge point and height_gap() the
// current gap: when the gap lies outside the tube, up to iter_lim2 passes move the moved
// parameter back by its previous step and forward by that step times 1.1 (step >= 0) or 0.5,
// and t likewise with t_grow or t_shrink, until it lies inside. Sets f1, f2, df1_dt and df2_dt of
// the cutter. 0 when the tube stays out of reach or its half width vanishes.
template <class gap_function>
int tube_residuals(fillet& cutter, const kez_unit_vector& u, double a, double b, double& moved,
                   double& t, double previous_moved, double previous_t, double t_grow,
                   double t_shrink, gap_function&& height_gap, tube_point& p) {
  p.w = height_gap();
  p.sq = cutter.corner_squared - p.w * p.w;
  if (p.sq < 0.0) {
    // Outside the tube's height range: damp the last step until the range is met again.
    const int passes = kez_param_get_int(kez_params().iter_lim2);
    double sm = previous_moved, st = previous_t;
    for (int pass = 0; pass < passes && !(p.sq > 0.0); ++pass) {
      moved -= sm;
      sm *= sm >= 0.0 ? 1.1 : 0.5;
      moved += sm;
      t -= st;
      st *= st >= 0.0 ? t_grow : t_shrink;
      t += st;
      p.w = height_gap();
      p.sq = cutter.corner_squared - p.w * p.w;
    }
    if (!(p.sq > 0.0)) return 0;
  }
  p.r = std::sqrt(p.sq);
  if (std::fabs(p.r) <= kez_zero_length) return 0;
  const double rf = cutter.flat_radius;
  cutter.f1 = a * a + b * b - 2.0 * rf * p.r - cutter.flat_squared - cutter.corner_squared +
              p.w * p.w;
  p.k = rf / p.r + 1.0;
  cutter.f2 = u.x * a + u.y * b + u.z * p.k * p.w;
  cutter.df1_dt = -2.0 * cutter.f2;
  p.m = (p.w * p.w / p.sq + 1.0) * rf;
  cutter.df2_dt = -((u.z * u.z / p.r) * p.m + 1.0);
  return 1;
}
