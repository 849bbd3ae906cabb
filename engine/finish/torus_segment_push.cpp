#include "engine/finish/torus_segment_push.hpp"

#include <algorithm>
#include <cmath>

#include "engine/finish/golden_section.hpp"

namespace {

// Where the search is done: a bracket this small relative to the segment.
double search_tolerance(double length) { return 1e-13 * std::max(1.0, length); }

// One segment point seen from the torus's start: along and across the push, and its height
// offset from the torus's centre plane.
struct point_offset {
  double along, across, height;
};

point_offset offset_of(const torus_push& torus, const fm_position& origin,
                       const kez_unit_vector& u, double t) {
  const double qx = origin.x + t * u.x - torus.x, qy = origin.y + t * u.y - torus.y;
  return {qx * torus.px + qy * torus.py, qy * torus.px - qx * torus.py,
          origin.z + t * u.z - torus.z};
}

double radius_at(const torus_push& torus, double height) {
  const double rc = torus.corner_radius;
  return torus.flat_radius + std::sqrt(std::max(rc * rc - height * height, 0.0));
}

// The across-push distance of the point beyond the torus's radius at its height; at most 0
// where the push meets the point. Convex along the segment.
double across_gap(const torus_push& torus, const point_offset& q) {
  return std::fabs(q.across) - radius_at(torus, q.height);
}

// The push distance at which the point enters the torus (its across gap at most 0).
double entry_distance(const torus_push& torus, const point_offset& q) {
  const double rho = radius_at(torus, q.height);
  return q.along - std::sqrt(std::max(rho * rho - q.across * q.across, 0.0));
}

// Between outside (f > 0) and inside (f <= 0): the inside end of the bracketed crossing.
template <class function>
double crossing(function&& f, double outside, double inside, double tolerance) {
  for (int k = 0; k < golden_section_steps && std::fabs(inside - outside) > tolerance; ++k) {
    const double middle = (outside + inside) / 2.0;
    (f(middle) > 0.0 ? outside : inside) = middle;
  }
  return inside;
}

}  // namespace

int first_torus_segment_contact(const torus_push& torus, const fm_position& origin,
                                const kez_unit_vector& u, double length, double& s, double& t) {
  if (!(length > 0.0) || !(torus.corner_radius > 0.0)) return 0;
  // The part of the segment within the torus's height band.
  const double rc = torus.corner_radius, dz = origin.z - torus.z;
  double lo = 0.0, hi = length;
  if (std::fabs(u.z) < 1e-12) {
    if (std::fabs(dz) > rc) return 0;
  } else {
    const double t_a = (-rc - dz) / u.z, t_b = (rc - dz) / u.z;
    lo = std::max(lo, std::min(t_a, t_b));
    hi = std::min(hi, std::max(t_a, t_b));
    if (lo > hi) return 0;
  }
  // Cheap refusals: a stretch that stays wider of the push's path than the torus's radius, or
  // lies wholly behind the torus's axis, where every contact would be behind the start.
  const point_offset from = offset_of(torus, origin, u, lo), to = offset_of(torus, origin, u, hi);
  const double radius = torus.flat_radius + rc;
  if ((from.across > radius && to.across > radius) || (from.across < -radius && to.across < -radius))
    return 0;
  if (from.along <= 0.0 && to.along <= 0.0) return 0;
  const double tolerance = search_tolerance(length);
  auto gap = [&](double at) { return across_gap(torus, offset_of(torus, origin, u, at)); };
  auto entry = [&](double at) { return entry_distance(torus, offset_of(torus, origin, u, at)); };

  // The points the push meets form one stretch of the segment, around the least gap.
  const double closest = golden_minimum(gap, lo, hi, tolerance, true);
  if (gap(closest) > 0.0) return 0;
  const double first = gap(lo) <= 0.0 ? lo : crossing(gap, lo, closest, tolerance);
  const double last = gap(hi) <= 0.0 ? hi : crossing(gap, hi, closest, tolerance);
  t = golden_minimum(entry, first, last, tolerance);
  s = entry(t);
  return 1;
}
