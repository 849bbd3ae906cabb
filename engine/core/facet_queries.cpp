/*
 * Locates points relative to facets and edges. The facet tests reduce a point to three side tests,
 * one per edge in winding order, and pack the answers into one region code. The edge tests compare
 * coordinates with the span between the two vertices, so they tell whether a point is in the
 * edge's box, not whether it is on its line.
 */
#include "engine/core/facet_queries.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/tolerances.hpp"

namespace {

// Positive when p is left of the line from -> to, negative when right, zero on it.
double cross_xy(const fm_position& from, const fm_position& to, const fm_position& p) {
  return (to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x);
}

int region_code(bool s1, bool s2, bool s3) {
  // Without this case, failing all three sides would add up to 7. Failing sides 1 and 3 gives 4 +
  // 1 = 5.
  if (!s1 && !s2 && !s3) return 8;
  return 4 * (s1 ? 0 : 1) + 2 * (s2 ? 0 : 1) + (s3 ? 0 : 1);
}

bool within_tolerance(double v, double a, double b) { return std::fabs(v - a) < kez_coordinate_tolerance || std::fabs(v - b) < kez_coordinate_tolerance; }

// The model's coordinates are finite, so min and max stand for fmin and fmax.
bool strictly_between(double v, double a, double b) { return std::min(a, b) < v && v < std::max(a, b); }

bool inclusive_between(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

}  // namespace

int PFACET::classify_point_xy(const fm_position& p) const {
  const fm_position c1 = corner_point(0), c2 = corner_point(1), c3 = corner_point(2);
  const double h1 = cross_xy(c1, c2, p), h2 = cross_xy(c2, c3, p), h3 = cross_xy(c3, c1, p);
  // Corners (0,0), (10,0), (0,10) facing up and p (2,-1) give h1 = -10, h2 = 90, h3 = 20, so the
  // code is 4. A facet facing down runs clockwise in XY, which reverses the signs.
  if (normal.z > -kez_zero_product) return region_code(h1 >= 0.0, h2 >= -kez_zero_product, h3 >= -kez_zero_product);
  return region_code(h1 < 0.0, h2 < kez_zero_product, h3 < kez_zero_product);
}

int PFACET::classify_point_along(const fm_position& p, const kez_vector&) const {
  const fm_position c1 = corner_point(0), c2 = corner_point(1), c3 = corner_point(2);
  // Left unnormalised because only the sign of the products with it matters.
  const kez_vector n = cross_product(kez_vector(c1, c2), kez_vector(c1, c3));
  auto side = [&](const fm_position& from, const fm_position& to) {
    return dot_product(cross_product(kez_vector(from, to), kez_vector(from, p)), n) >= 0.0;
  };
  return region_code(side(c1, c2), side(c2, c3), side(c3, c1));
}

double PFACET::box_diagonal_xy() const {
  // Widened before subtracting, so the difference is not rounded to float.
  const double dx = static_cast<double>(max_x()) - min_x();
  const double dy = static_cast<double>(max_y()) - min_y();
  return std::sqrt(dx * dx + dy * dy);
}

int fm_position::within_edge_extent_xy(const fm_position& p, const kez_edge_base& edge) {
  const PVERTEX& a = *edge.first;
  const PVERTEX& b = *edge.second;
  // When both ends share an x, the strict test accepts nothing and the tolerance alone decides.
  const bool in_x = strictly_between(p.x, a.x, b.x) || within_tolerance(p.x, a.x, b.x);
  const bool in_y = strictly_between(p.y, a.y, b.y) || within_tolerance(p.y, a.y, b.y);
  return in_x && in_y ? 1 : 0;
}

int fm_position::within_edge_extent(const fm_position& p, const kez_edge_base& edge) {
  const PVERTEX& a = *edge.first;
  const PVERTEX& b = *edge.second;
  const bool in_x = inclusive_between(p.x, a.x, b.x) || within_tolerance(p.x, a.x, b.x);
  const bool in_y = inclusive_between(p.y, a.y, b.y) || within_tolerance(p.y, a.y, b.y);
  const bool in_z = inclusive_between(p.z, a.z, b.z) || within_tolerance(p.z, a.z, b.z);
  return in_x && in_y && in_z ? 1 : 0;
}

PEDGE2* make_edge_xy(double x1, double y1, double x2, double y2) {
  auto* a = new PVERTEX(fm_position(x1, y1, 0.0), -1);
  auto* b = new PVERTEX(fm_position(x2, y2, 0.0), -1);
  return new PEDGE2(a, b);
}
