/*
 * Builds lines that carry a full direction and a separate unit direction in XY, then intersects
 * them in either form. The XY direction is zero for a vertical line, which the XY intersection
 * then rejects as it does parallel lines; the foot of a point is found by crossing the line with a
 * perpendicular through that point.
 */
#include "engine/core/straight_line.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"

namespace {

// The unit vector of (dx, dy, 0), or zero when both |dx| and |dy| of `test` are 1e-4 or less.
kez_vector xy_direction_of(const kez_vector& d, const kez_vector& test) {
  // from_points passes a unit vector as test, so steepness decides and not length: a move of
  // (0.001, 0, 100) has a unit x of about 1e-5 and gets no XY direction.
  if (std::fabs(test.x) <= 1e-4 && std::fabs(test.y) <= 1e-4) return {};
  return kez_unit_vector(d.x, d.y, 0.0).vector();
}

}  // namespace

fm_straight fm_straight::from_points(const fm_position& p, const fm_position& q) {
  const kez_vector d(p, q);
  fm_straight line;
  line.direction = d.length() > kez_zero_length ? kez_unit_vector(d).vector() : kez_vector();
  line.xy_direction = xy_direction_of(d, line.direction);
  line.base = p;
  return line;
}

fm_straight fm_straight::from_point_dir(const kez_vector& direction, const fm_position& point) {
  fm_straight line;
  line.direction = direction;
  line.xy_direction = xy_direction_of(direction, direction);
  line.base = point;
  return line;
}

int fm_straight::intersect_xy(const fm_straight& line1, const fm_straight& line2, fm_position& out) {
  const kez_vector& u = line1.xy_direction;
  const kez_vector& v = line2.xy_direction;
  const fm_position& p = line1.base;
  const fm_position& q = line2.base;
  const double g = u.x * v.y - u.y * v.x;
  if (std::fabs(g) < kez_zero_product) return 0;
  const double a = u.y * p.x - u.x * p.y;
  const double b = v.y * q.x - v.x * q.y;
  // For u (1,0) through (0,2) and v (0,1) through (3,0), g is 1, a is -2 and b is 3, giving (3,2).
  // The z of out is left as it was.
  out.x = (u.x * b - v.x * a) / g;
  out.y = (u.y * b - v.y * a) / g;
  return 1;
}

int fm_straight::intersect(const fm_straight& line1, const fm_straight& line2, fm_position& out) {
  const fm_position& p1 = line1.base;
  const kez_vector& d1 = line1.direction;
  const kez_vector& d2 = line2.direction;
  const kez_vector w(p1, line2.base);
  if (std::fabs(w.x) < kez_coordinate_tolerance && std::fabs(w.y) < kez_coordinate_tolerance && std::fabs(w.z) < kez_coordinate_tolerance) {
    out = line2.base;
    return 1;
  }
  // m is perpendicular to line2, so the dot products drop any movement along it. With p1 at the
  // origin, d1 (1,0,0), w (3,-2,0) and d2 (0,1,0), m is (-3,0,0) and t is -9 / -3 = 3.
  const kez_vector m = cross_product(cross_product(w, d2), d2);
  const double den = dot_product(d1, m);
  if (std::fabs(den) < kez_zero_product) return 0;
  const double t = dot_product(w, m) / den;
  out.set(p1.x + t * d1.x, p1.y + t * d1.y, p1.z + t * d1.z);
  return 1;
}

int fm_position::foot_on_line_xy(const fm_position& point, const fm_straight* line, fm_position& out) {
  if (line == nullptr) return 0;
  // The XY direction turned a quarter; it is zero for a vertical line, and the result is then 0.
  const kez_vector normal(-line->xy_direction.y, line->xy_direction.x, 0.0);
  const fm_straight across = fm_straight::from_point_dir(normal, fm_position(point.x, point.y, 0.0));
  return fm_straight::intersect_xy(across, *line, out);
}
