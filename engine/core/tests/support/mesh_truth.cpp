/*
 * Answers each geometric question by scanning the whole triangle list or loop, keeping no state
 * between calls. Distance queries reduce to the closest point on one triangle and keep the
 * minimum. Solid queries reduce to the height at which a vertical line meets a triangle:
 * inside_solid counts the heights above the point, and column_free reuses it for the foot of its
 * segment. The loop helpers look at x and y alone.
 */
#include "engine/core/tests/support/mesh_truth.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

kez_vector sub(const fm_position& a, const fm_position& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

fm_position along(const fm_position& a, const kez_vector& d, double t) {
  return {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z};
}

// The closest point of triangle a b c to p (by the Voronoi regions of the corners and edges).
fm_position closest_on_triangle(const fm_position& p, const fm_position& a, const fm_position& b,
                                const fm_position& c) {
  // d1 to d6 project p, taken from each corner, onto ab and ac; their signs select the region.
  // With a (0,0,0), b (4,0,0), c (0,4,0) and p (1,-2,0), d1 = 4, d3 = -12 and vc = -128, so edge
  // ab is chosen at 4 / 16 = 0.25, giving (1,0,0).
  const kez_vector ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  const double d1 = dot_product(ab, ap), d2 = dot_product(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const kez_vector bp = sub(p, b);
  const double d3 = dot_product(ab, bp), d4 = dot_product(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return along(a, ab, d1 / (d1 - d3));
  const kez_vector cp = sub(p, c);
  const double d5 = dot_product(ab, cp), d6 = dot_product(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return along(a, ac, d2 / (d2 - d6));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return along(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Corners and edges have returned by now, so p projects into the interior; dividing by the sum
  // turns va, vb and vc into weights that add up to 1.
  const double denom = 1.0 / (va + vb + vc);
  const double v = vb * denom, w = vc * denom;
  return {a.x + ab.x * v + ac.x * w, a.y + ab.y * v + ac.y * w, a.z + ab.z * v + ac.z * w};
}

double cross_xy(const fm_position& a, const fm_position& b, double x, double y) {
  return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

double segment_distance_xy(const fm_position& a, const fm_position& b, double x, double y) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  // A repeated point makes a segment of zero length; t = 0 then measures to that point instead of
  // dividing by zero.
  double t = l2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(a.x + t * dx - x, a.y + t * dy - y);
}

}  // namespace

double point_triangle_distance(const fm_position& p, const test_triangle& t) {
  return fm_position::distance(p, closest_on_triangle(p, t.a, t.b, t.c));
}

double distance_to_triangles(const fm_position& p, const std::vector<test_triangle>& triangles) {
  double best = std::numeric_limits<double>::infinity();
  for (const test_triangle& t : triangles) best = std::min(best, point_triangle_distance(p, t));
  return best;
}

namespace {

// The height of the triangle over (x, y); false when it is vertical or does not lie over it.
bool height_over(const test_triangle& t, double x, double y, double& height) {
  const double area = cross_xy(t.a, t.b, t.c.x, t.c.y);
  if (std::fabs(area) < 1e-12) return false;  // vertical: the ray runs along it
  // The area is signed, so its sign cancels in the quotients and triangles of either winding are
  // accepted.
  const double wa = cross_xy(t.b, t.c, x, y) / area, wb = cross_xy(t.c, t.a, x, y) / area;
  const double wc = 1.0 - wa - wb;
  if (wa < 0 || wb < 0 || wc < 0) return false;
  height = wa * t.a.z + wb * t.b.z + wc * t.c.z;
  return true;
}

}  // namespace

int inside_solid(const std::vector<test_triangle>& triangles, double x, double y, double z) {
  int crossings = 0;
  double h = 0.0;
  // A face at the height itself (up to rounding) lies below the point.
  for (const test_triangle& t : triangles)
    if (height_over(t, x, y, h) && h > z + 1e-9) ++crossings;
  // In a cube from 0 to 10, a point at z = 5 has only the top above it, giving 1; at z = -1 both
  // bottom and top count, giving 0.
  return crossings % 2;
}

bool column_free(const std::vector<test_triangle>& triangles, double x, double y, double z0, double z1) {
  // A segment wholly within the material meets no triangle, so the crossing test below would miss
  // it without this check.
  if (inside_solid(triangles, x, y, z0)) return false;
  double h = 0.0;
  for (const test_triangle& t : triangles)
    if (height_over(t, x, y, h) && h > z0 && h <= z1) return false;
  return true;
}

double signed_area_xy(const std::vector<fm_position>& loop) {
  double s = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const fm_position& a = loop[k];
    const fm_position& b = loop[(k + 1) % loop.size()];
    // A repeated closing point adds a zero term, which is why both loop forms give the same area.
    s += a.x * b.y - b.x * a.y;
  }
  return 0.5 * s;
}

bool inside_polygon_xy(const std::vector<fm_position>& polygon, double x, double y) {
  bool inside = false;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const fm_position& a = polygon[i];
    const fm_position& b = polygon[j];
    // The half-open comparison counts a vertex at height y for one side only, and it also rules
    // out horizontal edges before the division by b.y - a.y.
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

double distance_to_polyline_xy(const std::vector<fm_position>& polyline, double x, double y) {
  // With fewer than two points there is no segment and the result stays infinite; the last point
  // is not joined to the first.
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k + 1 < polyline.size(); ++k)
    best = std::min(best, segment_distance_xy(polyline[k], polyline[k + 1], x, y));
  return best;
}
