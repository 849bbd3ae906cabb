/*
 * Turns mesh triangles into facets and answers the gouge check's geometric questions about them:
 * containment and height in XY, squared distance, and clipping of an edge to a disc. make_facet
 * comes first, since the queries on a facet read the box, normal and vertical flag it stores.
 * Nothing here keeps state between calls.
 */
#include "engine/core/tests/support/gouge_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace gouge {

namespace {

v3 of(const fm_position& p) { return {p.x, p.y, p.z}; }

v3 cross(const v3& a, const v3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Twice the signed area of p, q, (x, y): positive when the point lies left of p to q, zero on the
// line.
double side(const v3& p, const v3& q, double x, double y) {
  return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
}

}  // namespace

facet make_facet(const test_triangle& t) {
  facet f;
  f.corner[0] = of(t.a), f.corner[1] = of(t.b), f.corner[2] = of(t.c);
  f.min_x = std::min({t.a.x, t.b.x, t.c.x}), f.max_x = std::max({t.a.x, t.b.x, t.c.x});
  f.min_y = std::min({t.a.y, t.b.y, t.c.y}), f.max_y = std::max({t.a.y, t.b.y, t.c.y});
  f.min_z = std::min({t.a.z, t.b.z, t.c.z}), f.max_z = std::max({t.a.z, t.b.z, t.c.z});
  v3 n = cross(f.corner[1] - f.corner[0], f.corner[2] - f.corner[0]);
  const double len = std::sqrt(dot(n, n));
  // Only the normal is turned; the corners keep their order, so a triangle may still run clockwise
  // in XY.
  if (n.z < 0) n = -1.0 * n;
  // A triangle without area gets a zero normal, which the next line then marks as vertical,
  // keeping it away from the division in plane_z.
  f.up = len > 0 ? (1.0 / len) * n : v3{0, 0, 0};
  f.vertical = !(f.up.z > 1e-9);
  return f;
}

bool inside_xy(const facet& f, double x, double y) {
  const double s1 = side(f.corner[0], f.corner[1], x, y);
  const double s2 = side(f.corner[1], f.corner[2], x, y);
  const double s3 = side(f.corner[2], f.corner[0], x, y);
  // Either sign is accepted because the winding of the corners is not normalised.
  return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

double plane_z(const facet& f, double x, double y) {
  const v3& a = f.corner[0];
  return a.z - (f.up.x * (x - a.x) + f.up.y * (y - a.y)) / f.up.z;
}

// The closest point of a triangle by its Voronoi regions: the three corners, the three edges and
// the inside.
double squared_distance(const facet& f, const v3& p) {
  const v3 &a = f.corner[0], &b = f.corner[1], &c = f.corner[2];
  const v3 ab = b - a, ac = c - a, ap = p - a;
  auto squared = [&](const v3& q) { return dot(p - q, p - q); };
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return squared(a);
  const v3 bp = p - b;
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return squared(b);
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return squared(a + (d1 / (d1 - d3)) * ab);
  const v3 cp = p - c;
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return squared(c);
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return squared(a + (d2 / (d2 - d6)) * ac);
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
    return squared(b + ((d4 - d3) / ((d4 - d3) + (d5 - d6))) * (c - b));
  const double denom = va + vb + vc;
  if (!(std::fabs(denom) > 0)) return std::min({squared(a), squared(b), squared(c)});  // degenerate
  return squared(a + (vb / denom) * ab + (vc / denom) * ac);
}

// The box contains the triangle, so this never exceeds squared_distance and can serve as a cheap
// lower bound.
double squared_box_distance(const facet& f, const v3& p) {
  auto gap = [](double v, double lo, double hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0.0); };
  const double dx = gap(p.x, f.min_x, f.max_x), dy = gap(p.y, f.min_y, f.max_y), dz = gap(p.z, f.min_z, f.max_z);
  return dx * dx + dy * dy + dz * dz;
}

bool segment_in_disc(const v3& a, const v3& b, double x, double y, double r, double& s0, double& s1) {
  const double dx = b.x - a.x, dy = b.y - a.y, ox = a.x - x, oy = a.y - y;
  const double qa = dx * dx + dy * dy, qb = 2 * (ox * dx + oy * dy), qc = ox * ox + oy * oy - r * r;
  if (qa < 1e-300) {  // a vertical segment: all or nothing
    if (qc > 0) return false;
    s0 = 0, s1 = 1;
    return true;
  }
  // Roots of |a + s (b - a) - centre| = r in XY. From x = -2 to 2 through a unit disc at the
  // origin: qa 16, qb -16, qc 3, root 8, so s runs from 0.25 to 0.75.
  const double disc = qb * qb - 4 * qa * qc;
  if (disc < 0) return false;
  const double root = std::sqrt(disc);
  s0 = std::max(0.0, (-qb - root) / (2 * qa));
  s1 = std::min(1.0, (-qb + root) / (2 * qa));
  // The line may cross the disc beyond the segment's ends; clamping then leaves s0 above s1.
  return s0 <= s1;
}

}  // namespace gouge
