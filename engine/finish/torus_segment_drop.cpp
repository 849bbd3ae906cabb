#include "engine/finish/torus_segment_drop.hpp"

#include <algorithm>
#include <cmath>

#include "engine/finish/golden_section.hpp"

namespace {

// The rest height of the centre plane on the segment point at t.
double rest_on(const torus_drop& torus, const fm_position& origin, const kez_unit_vector& u, double t) {
  const double dx = origin.x + t * u.x - torus.x, dy = origin.y + t * u.y - torus.y;
  const double beyond = std::max(std::sqrt(dx * dx + dy * dy) - torus.flat_radius, 0.0);
  const double rc = torus.corner_radius;
  return origin.z + t * u.z + std::sqrt(std::max(rc * rc - beyond * beyond, 0.0));
}

}  // namespace

int highest_torus_segment_rest(const torus_drop& torus, const fm_position& origin,
                               const kez_unit_vector& u, double length, double& height, double& t) {
  if (!(length > 0.0)) return 0;
  // The stretch of the segment within the cutter's radius of the axis in XY.
  const double radius = torus.flat_radius + torus.corner_radius;
  const double ox = origin.x - torus.x, oy = origin.y - torus.y;
  const double a = u.x * u.x + u.y * u.y, b = 2.0 * (ox * u.x + oy * u.y);
  const double c = ox * ox + oy * oy - radius * radius;
  double lo = 0.0, hi = length;
  if (a < 1e-24) {
    if (c > 0.0) return 0;
  } else {
    const double disc = b * b - 4.0 * a * c;
    if (disc < 0.0) return 0;
    const double root = std::sqrt(disc);
    lo = std::max(lo, (-b - root) / (2.0 * a));
    hi = std::min(hi, (-b + root) / (2.0 * a));
    if (lo > hi) return 0;
  }
  auto f = [&](double at) { return rest_on(torus, origin, u, at); };
  // The rest height is concave along the segment: its maximum is the minimum of its negation.
  t = golden_minimum([&](double at) { return -f(at); }, lo, hi, 1e-13 * std::max(1.0, length));
  height = f(t);
  return 1;
}
