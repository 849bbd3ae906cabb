/*
 * Decides whether points coincide and whether a point lies on a segment, with one coordinate
 * tolerance throughout. The edge test hands its two vertices to the segment test, which accepts
 * end points in 3D and judges the rest in XY.
 */
#include "engine/core/coords.hpp"

#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"

int same_xyz(double ax, double ay, double az, double bx, double by, double bz) {
  return std::fabs(ax - bx) < kez_coordinate_tolerance && std::fabs(ay - by) < kez_coordinate_tolerance && std::fabs(az - bz) < kez_coordinate_tolerance;
}

int same_point(const fm_position& p, const kez_coords& n) { return same_xyz(p.x, p.y, p.z, n.x, n.y, n.z); }

int same_point(const kez_coords& a, const kez_coords& b) { return same_xyz(a.x, a.y, a.z, b.x, b.y, b.z); }

int same_point(const fm_position& a, const fm_position& b) { return same_xyz(a.x, a.y, a.z, b.x, b.y, b.z); }

int same_point_xy(const kez_coords& a, const kez_coords& b) {
  return std::fabs(a.x - b.x) < kez_coordinate_tolerance && std::fabs(a.y - b.y) < kez_coordinate_tolerance;
}

int point_on_segment(const fm_position& p, const fm_position& a, const fm_position& b) {
  if (same_point(p, a) || same_point(p, b)) return 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double wx = p.x - a.x, wy = p.y - a.y;
  // The product grows with segment length: at plan length 100, a point must lie within 1e-8 of the
  // line.
  if (std::fabs(wx * dy - wy * dx) >= kez_zero_product) return 0;
  // A segment without plan length stops here, before its direction is normalised.
  if (wx * dx + wy * dy <= 0.0) return 0;
  const kez_unit_vector u(b.x - a.x, b.y - a.y, b.z - a.z);
  const double along_b = dx * u.x + dy * u.y;
  const double along_p = wx * u.x + wy * u.y;
  // On a segment rising 4 over a plan length of 3, u.x is 0.6, so a plan gap of 1 counts as 0.6.
  return along_b - along_p > kez_coordinate_tolerance ? 1 : 0;
}

int point_on_edge(const fm_position& p, const kez_edge_base& e) {
  return point_on_segment(p, e.first->point(), e.second->point());
}
