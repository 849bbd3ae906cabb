// Contact routines that the cutter classes share.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/straight_line.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/tool.hpp"

namespace {
constexpr double failed_contact_depth = 999990.0;
}

// An edge can cross the footprint circle with both ends outside it, so the foot decides when
// neither end is inside. With a squared radius of 25, the axis at (0, 0) and an edge from (-10, 3)
// to (10, 3), each end gives 109 but the foot (0, 3) gives 9.
int tool::edge_near(const PEDGE* edge) const {
  for (const PVERTEX* v : {edge->first, edge->second}) {
    const double dx = v->x - x, dy = v->y - y;
    if (dx * dx + dy * dy < squared_footprint_radius) return 1;
  }
  return edge_foot_near(edge);
}

int tool::edge_foot_near(const PEDGE* edge) const {
  const fm_straight line = fm_straight::from_points(edge->first->point(), edge->second->point());
  fm_position foot;
  if (fm_position::foot_on_line_xy(fm_position(x, y, 0.0), &line, foot) == 0) return 0;
  const double dx = foot.x - x, dy = foot.y - y;
  // The negated comparison also turns away a foot that is not a number. The foot lies on the
  // endless line, hence the extent check after it.
  if (!(dx * dx + dy * dy < squared_footprint_radius)) return 0;
  return fm_position::within_edge_extent_xy(foot, *edge);
}

int tool::edge_pair_contact(PEDGE* first_edge, PEDGE* second_edge, PFACET* facet) {
  const int first_hit = edge_contact(first_edge, facet);
  const double first_depth = first_hit != 0 ? candidate_depth : failed_contact_depth;
  // Both edge_contact calls answer through the same candidate members, so the first edge's values
  // are saved before the second call can overwrite them.
  const fm_position first_point = candidate_contact_point;
  const double first_height = candidate_height;
  const int second_hit = edge_contact(second_edge, facet);
  const double second_depth = second_hit != 0 ? candidate_depth : failed_contact_depth;
  if (first_hit == 0 && second_hit == 0) return 0;
  // The second edge keeps a tie.
  if (first_hit != 0 && (second_hit == 0 || first_depth < second_depth)) {
    candidate_depth = first_depth;
    candidate_contact_point = first_point;
    candidate_height = first_height;
  }
  return 1;
}

// Solves for the s at which first_end + s * direction is the cylinder's radius from the axis in
// XY. With the axis at (0, 0), first_end (-10, 3), direction (1, 0) and squared_r 25, b is -20, k
// 84 and disc 64, giving s 6 and 14. The roots are not limited to the edge's ends; parameter lets
// the caller check that.
int tool::edge_cylinder_crossing(const PEDGE*, const fm_position& first_end,
                                 const fm_position& second_end, const kez_vector& direction,
                                 double squared_r, double& depth, double& parameter) {
  const double dx = direction.x, dy = direction.y;
  const double a = dx * dx + dy * dy;
  if (a < 1e-24) return 0;  // no XY direction: the edge's line is vertical
  const double ox = x - first_end.x, oy = y - first_end.y;
  const double b = -2.0 * (ox * dx + oy * dy);
  const double k = ox * ox + oy * oy - squared_r;
  const double disc = b * b - 4.0 * a * k;
  double roots[2];
  int root_count = 1;
  // Near zero the line counts as tangent with one root, so a rounding error just below zero does
  // not lose the touch.
  if (std::fabs(disc) >= 0.00001) {
    if (disc < 0.0) return 0;
    const double r = std::sqrt(disc);
    roots[0] = (-b - r) / (2.0 * a);
    roots[1] = (-b + r) / (2.0 * a);
    root_count = 2;
  } else {
    roots[0] = -b / (2.0 * a);
  }
  // A root is a distance along the XY direction; its height follows the edge's slope.
  const double extent_x = second_end.x - first_end.x;
  const double extent_y = second_end.y - first_end.y;
  const double rise = second_end.z - first_end.z;
  auto height_at = [&](double s) {
    if (std::fabs(extent_x) > kez_coordinate_tolerance)
      return first_end.z + s * dx / extent_x * rise;
    return first_end.z + s * dy / extent_y * rise;
  };
  int best = 0;
  double best_height = height_at(roots[0]);
  if (root_count == 2) {
    const double h = height_at(roots[1]);
    if (h > best_height) best = 1, best_height = h;
  }
  candidate_height = best_height;
  depth = kez_clearance_z - best_height;
  parameter = roots[best];
  return 1;
}

int tool::face_stop(const fm_grid* grid, int& wall_stop) const {
  if (grid->face_marks == 0) return 0;
  const FM_FACE* face = contact_facet != nullptr ? grid->face_at(contact_facet->face) : nullptr;
  const int marked = face != nullptr ? face->avoid : 0;
  // wall_stop is raised here but never cleared, and a value already set on entry also makes the
  // result 1.
  if (diameter / 2.0 + check_clearance + stock_thickness > nearest_wall) wall_stop = 1;
  return (marked != 0 || wall_stop != 0) ? 1 : 0;
}

double tool::wall_distance(const PFACET* facet) const {
  kez_vector n = facet->normal;
  // Only a clearly downward normal is turned. A vertical facet keeps its own, so the sign of the
  // result tells on which side of the wall the axis stands.
  if (n.z <= -kez_zero_product) n = negate_vector(n);
  const PVERTEX* p = facet->point_on_plane();
  const double along = (p->x - x) * n.x + (p->y - y) * n.y + p->z * n.z;
  const double cosine = std::clamp(push.x * n.x + push.y * n.y + push.z * n.z, -1.0, 1.0);
  const double sine = std::sin(std::acos(cosine));
  // A push along the facet's normal meets no wall at any distance.
  if (sine < kez_zero_product) return 99999.0;
  return along / sine;
}
