// The widest circle of a level push against the wall down from a free rim, in plan.
#include "engine/finish/rim_wall.hpp"

#include <algorithm>

#include "engine/core/tolerances.hpp"

namespace {

struct plan_point {
  double x, y;
};

// The least t at which a circle of radius r about c + t p touches the point e; none (infinity)
// when it passes by.
double circle_meets_point(plan_point c, plan_point p, plan_point e, double r) {
  const double wx = c.x - e.x, wy = c.y - e.y;
  const double b = wx * p.x + wy * p.y;
  const double disc = b * b - (wx * wx + wy * wy - r * r);
  return disc < 0.0 ? HUGE_VAL : -b - std::sqrt(disc);
}

// The least t at which the circle touches the segment a-b from the side it is on; infinity when
// it does not.
double circle_meets_segment(plan_point c, plan_point p, plan_point a, plan_point b, double r) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  double best = std::min(circle_meets_point(c, p, a, r), circle_meets_point(c, p, b, r));
  if (length <= kez_coordinate_tolerance) return best;
  const plan_point u{(b.x - a.x) / length, (b.y - a.y) / length}, n{-u.y, u.x};
  const double d0 = (c.x - a.x) * n.x + (c.y - a.y) * n.y, pn = p.x * n.x + p.y * n.y;
  if (std::fabs(pn) <= kez_zero_product || (d0 >= 0.0) == (pn > 0.0)) return best;
  const double t = ((d0 >= 0.0 ? r : -r) - d0) / pn;
  const double along = (c.x + t * p.x - a.x) * u.x + (c.y + t * p.y - a.y) * u.y;
  if (along >= 0.0 && along <= length) best = std::min(best, t);
  return best;
}

// Where the edge passes the height z, as a parameter along it; 0 when it does not cross.
double crossing_at(const PVERTEX& a, const PVERTEX& b, double z) {
  const double ha = a.z - z, hb = b.z - z;
  return (ha > 0.0) != (hb > 0.0) ? ha / (ha - hb) : 0.0;
}

}  // namespace

bool rim_part_below(const PVERTEX& a, const PVERTEX& b, double z, double& from, double& to) {
  const double ha = a.z - z, hb = b.z - z;
  if (ha > 0.0 && hb > 0.0) return false;
  const bool crosses = (ha > 0.0) != (hb > 0.0);
  from = ha <= 0.0 ? 0.0 : crossing_at(a, b, z);
  to = !crosses || ha > 0.0 ? 1.0 : crossing_at(a, b, z);
  return true;
}

rim_wall_meeting widest_circle_meets_rim_wall(const fm_position& centre, double px, double py, double r,
                                              const PVERTEX& a, const PVERTEX& b) {
  const double ha = a.z - centre.z, hb = b.z - centre.z;
  rim_wall_meeting m;
  if (ha <= 0.0 && hb <= 0.0) return m;
  const bool crosses = (ha > 0.0) != (hb > 0.0);
  const double above_from = ha > 0.0 ? 0.0 : crossing_at(a, b, centre.z);
  const double above_to = !crosses || ha <= 0.0 ? 1.0 : crossing_at(a, b, centre.z);
  const fm_position from = point_along(a, b, above_from), to = point_along(a, b, above_to);
  const double t = circle_meets_segment({centre.x, centre.y}, {px, py}, {from.x, from.y}, {to.x, to.y}, r);
  if (t == HUGE_VAL) return m;
  // The point of the wall met, at the centre's height.
  const double cx = centre.x + t * px, cy = centre.y + t * py, ex = to.x - from.x, ey = to.y - from.y;
  const double e2 = ex * ex + ey * ey;
  const double s = e2 > 0.0 ? std::clamp(((cx - from.x) * ex + (cy - from.y) * ey) / e2, 0.0, 1.0) : 0.0;
  m.t = t;
  m.at = fm_position(from.x + s * ex, from.y + s * ey, centre.z);
  return m;
}
