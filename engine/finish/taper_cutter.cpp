/*
 * Finds how far a cutter with a conical flank can drop before it meets a vertex, a facet or an
 * edge. The reference height is that of the top circle; the tip circle lies frustum_length below
 * it. Contacts are written to candidate_depth as depths down from kez_clearance_z, the smaller
 * being met first, and the facet and edge tests write candidate_contact_point too. A facet's plane
 * is tried before its edges. A test that fails may still have changed these fields, so callers
 * keep copies of the best contact.
 */
#include "engine/finish/taper_cutter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/finish/candidate_drop.hpp"
#include "engine/finish/cylinder_crossings.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/plane_triple.hpp"
#include "engine/finish/edge_reach.hpp"
#include "engine/finish/snap_to_zero.hpp"
#include "engine/finish/undercut_disc.hpp"
#include "engine/finish/upward_plane.hpp"

namespace {

using std::numbers::pi;

}  // namespace

taper::taper(double tip_radius_value, double diameter_value, double shank_length_value,
             double frustum, double tan_angle_value, double third_length,
             double stock_thickness_value, std::int32_t unused_a, std::int32_t unused_b,
             std::int32_t unused_c, std::int32_t unused_d, std::int32_t unused_e,
             double clearance_height_value, double feed_distance_value, double scale_value)
    : tool(diameter_value, shank_length_value, third_length, stock_thickness_value, unused_a,
           unused_b, unused_c, unused_d, unused_e, clearance_height_value, feed_distance_value,
           0.0, scale_value) {
  // Lengths are scaled, but tan_angle is a ratio: the gain in radius per unit of height. The flank
  // meets the tip circle only when top_radius - tip_radius equals frustum_length * tan_angle.
  top_radius = radius = step_radius = diameter_value * scale_value * 0.5;
  top_squared = squared_radius = radius * radius;
  tip_radius = tip_radius_value * scale_value;
  tip_squared = tip_radius * tip_radius;
  frustum_length = frustum * scale_value;
  tan_angle = tan_angle_value;
  type_code = tool_taper;
}

// With radii 2 and 5, frustum_length 10 and tan_angle 0.3, a vertex 3.5 from the axis adds (3.5 -
// 5) / 0.3 = -5: it meets the flank 5 below the reference. Outside the top circle there is no
// contact.
int taper::vertex_in_cone(const PVERTEX* vertex) {
  candidate_depth = 999990.0;
  const double dx = x - vertex->x, dy = y - vertex->y;
  const double q = dx * dx + dy * dy;
  if (top_squared - q < 0.0) return 0;
  // Tested first, so the division by tan_angle is reached only between the two radii, and not at
  // all when they are equal.
  if (tip_squared - q >= 0.0)
    candidate_depth = kez_clearance_z - frustum_length - vertex->z;
  else
    candidate_depth = (std::sqrt(q) - top_radius) / tan_angle + (kez_clearance_z - vertex->z);
  return 1;
}

int taper::drop_on_facets() {
  // Vertices within L below the contact count; a later facet or edge wins a tie.
  return drop_on_candidate_lists(
      *this, frustum_length, facet_tie::later_wins,
      [this](const PVERTEX* v) { return vertex_in_cone(v); },
      [this](PFACET* f) { return facet_contact(f); });
}

// A plane first meets the cutter on one of its two circles, at the uphill point, so two points are
// enough. Gives 0 when both lie in the facet and the smaller depth is final, 4 when one does and
// the edges must still be compared, and otherwise a code that selects the edges to try.
int taper::facet_plane_contact(PFACET* facet, int& touched_flag) {
  const upward_plane plane = upward_plane_of(facet);
  const kez_vector& n = plane.normal;
  const double a = plane.offset, s = plane.horizontal;
  const double c = n.z * kez_clearance_z + n.x * x + n.y * y;
  // q_tip exceeds q_top by (top_radius - tip_radius) * s / n.z. With radii 2 and 5 and s / n.z = 4
  // that is 12, so with frustum_length 10 the tip needs 2 more depth and the top circle touches
  // first.
  const double q_tip = (a - tip_radius * s + c) / n.z;
  const double q_top = (a - top_radius * s + c) / n.z;
  fm_position tip_point(x, y, kez_clearance_z - q_tip), top_point(x, y, kez_clearance_z - q_top);
  if (s != 0.0) {
    tip_point.set(x - tip_radius * n.x / s, y - tip_radius * n.y / s, kez_clearance_z - q_tip);
    top_point.set(x - top_radius * n.x / s, y - top_radius * n.y / s, kez_clearance_z - q_top);
  }
  auto take = [&](bool tip) {
    const fm_position& p = tip ? tip_point : top_point;
    candidate_depth = tip ? q_tip - frustum_length : q_top;
    candidate_contact_point.set(snap_to_zero(p.x), snap_to_zero(p.y), snap_to_zero(p.z));
    touched_flag = 1;
  };
  const int c1 = facet->classify_point_xy(tip_point);
  const int c2 = facet->classify_point_xy(top_point);
  if (c1 == 0 && c2 == 0) {
    take(q_tip - frustum_length < q_top);  // the top circle keeps a tie
    return 0;
  }
  if (c1 == 0) {
    take(true);
    return 4;
  }
  if (c2 == 0) {
    take(false);
    return 4;
  }
  touched_flag = 0;
  if (c1 == 8 || c2 == 8) return 7;
  candidate_depth = 999990.0;
  return c1 | c2;
}

int taper::facet_contact(PFACET* facet) {
  PEDGE* const* e = facet->edge;
  int touched_flag = 0;
  const int code = facet_plane_contact(facet, touched_flag);
  if (code == 0) return touched_flag;
  if (code == 7) return facet_edges_contact(facet) != 0 ? 1 : touched_flag;
  if (code < 1 || code > 6) return touched_flag;
  // The plane's candidate comes back when it is the smaller depth; on a tie the edge's stays.
  const double plane_depth = candidate_depth;
  const fm_position plane_point = candidate_contact_point;
  int hit = 0;
  switch (code) {
    case 1: hit = edge_contact(e[2], facet); break;
    case 2: hit = edge_contact(e[1], facet); break;
    case 3: hit = edge_pair_contact(e[1], e[2], facet); break;
    case 4: hit = facet_edges_contact(facet); break;
    case 5: hit = edge_pair_contact(e[2], e[0], facet); break;
    case 6: hit = edge_pair_contact(e[0], e[1], facet); break;
  }
  // The edge tests may have overwritten both fields without a hit.
  if (hit == 0) {
    candidate_depth = plane_depth;
    candidate_contact_point = plane_point;
    return touched_flag;
  }
  if (plane_depth < candidate_depth) {
    candidate_depth = plane_depth;
    candidate_contact_point = plane_point;
  }
  return 1;
}

int taper::facet_edges_contact(PFACET* facet) {
  int found = 0;
  double best = 0.0;
  fm_position best_point;
  for (PEDGE* edge : facet->edge) {
    if (edge_contact(edge, facet) == 0) continue;
    if (found == 0 || candidate_depth <= best) {
      best = candidate_depth;
      best_point = candidate_contact_point;
    }
    found = 1;
  }
  if (found != 0) {
    candidate_depth = best;
    candidate_contact_point = best_point;
  }
  return found;
}

// Of the two points where the edge's line crosses the upright cylinder of squared radius r2, the
// higher is met first by a descending circle. The depth is for a circle at the reference height,
// so for the tip the caller takes off frustum_length.
int taper::rim_crossing(PEDGE* edge, const fm_position& v0, const fm_position&,
                        const kez_unit_vector& u, double r2) {
  double t1, t2;
  if (vertical_cylinder_crossings(x - v0.x, y - v0.y, u, r2, t1, t2) == 0) return 0;
  const double h1 = v0.z + t1 * u.z, h2 = v0.z + t2 * u.z;
  const double t = h2 >= h1 ? t2 : t1;
  const double height = std::max(h1, h2);
  candidate_contact_point.set(snap_to_zero(v0.x + t * u.x), snap_to_zero(v0.y + t * u.y), snap_to_zero(height));
  if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
  candidate_depth = kez_clearance_z - height;
  return 1;
}

int taper::edge_contact(PEDGE* edge, PFACET* facet) {
  if (!take_edge(edge)) return 0;
  const double reach = std::max({radius, top_radius, std::sqrt(squared_footprint_radius)});
  const double r0 = tip_radius, length = frustum_length, run = tan_angle;
  if (edge_rest_below(*edge, x, y, reach, edge_floor, [r0, length, run](double rho) {
        // How far the cutter's surface lies below the reference at plan distance rho:
        // frustum_length under the tip, shrinking to 0 at the top circle.
        return rho <= r0 || !(run > 0.0) ? length : std::max(length - (rho - r0) / run, 0.0);
      }))
    return 0;
  if (edge_near(edge) == 0) return 0;
  const fm_position v0 = edge->first->point(), v1 = edge->second->point();
  kez_unit_vector u(kez_vector(v0, v1));
  if (edge->side_b == facet) u.set(-u.x, -u.y, -u.z);
  // Edges within about 0.8 degrees of upright are left out, which also keeps the divisor of g away
  // from zero.
  if (std::fabs(std::fabs(u.z) - 1.0) < 0.0001) return 0;
  const double a = x - v0.x, b = y - v0.y, zs = kez_clearance_z - v0.z;
  const double phi = std::atan2(u.y, u.x);
  const double g = tan_angle * u.z / std::sqrt(u.x * u.x + u.y * u.y);

  // The rims: the tip circle's depth is that of its crossing plus L; the top circle keeps a tie.
  auto rims = [&]() {
    int found = 0;
    double depth = 0.0;
    fm_position point;
    if (rim_crossing(edge, v0, v1, u, tip_squared) != 0) {
      depth = candidate_depth - frustum_length;
      point = candidate_contact_point;
      found = 1;
    }
    if (rim_crossing(edge, v0, v1, u, top_squared) != 0 &&
        (found == 0 || candidate_depth <= depth)) {
      depth = candidate_depth;
      point = candidate_contact_point;
      found = 1;
    }
    if (found == 0) return 0;
    candidate_depth = depth;
    candidate_contact_point = point;
    return 1;
  };
  // g is the cosine of the angle in plan between the edge and the azimuth where the flank is
  // tangent to it. Beyond 1 in size the edge is steeper than the flank, and only a circle can
  // touch it.
  if (std::fabs(g) > 1.0) return rims();

  int found = 0;
  double best_d = 0.0, best_t = 0.0;
  const double spread = std::acos(g);
  for (const double theta : {phi + spread, phi - spread + 2.0 * pi}) {
    // The rows equate the point t along the edge with the flank point at azimuth theta, h below
    // the reference, after a drop of d. With top_radius 5 and tan_angle 0.3, a level edge along x
    // lying 3.5 to the +y side gives h = 5 at 90 degrees and 28.3 at 270; a frustum_length of 10
    // rejects the second.
    const double c = std::cos(theta), s = std::sin(theta);
    plane_triple planes;
    const double rows[3][4] = {{u.x, 0.0, tan_angle * c, top_radius * c + a},
                               {u.y, 0.0, tan_angle * s, top_radius * s + b},
                               {u.z, 1.0, 1.0, zs}};
    std::copy(&rows[0][0], &rows[0][0] + 12, &planes.row[0][0]);
    if (planes.solve_three_planes() == 0) continue;
    const double t = planes.x, d = planes.y, h = planes.z;
    if (!(d > 0.0 && h >= 0.0 && h <= frustum_length)) continue;
    if (found == 0 || d <= best_d) best_d = d, best_t = t;  // the second azimuth keeps a tie
    found = 1;
  }
  if (found == 0) return rims();
  candidate_contact_point.set(snap_to_zero(v0.x + best_t * u.x), snap_to_zero(v0.y + best_t * u.y),
                              snap_to_zero(v0.z + best_t * u.z));
  if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
  candidate_depth = best_d;
  return 1;
}

// Passes the touched facets that reach above the tip circle to drop_narrowed_disc. It overwrites
// kez_clearance_z, best_depth, candidate_depth and contact_height, so a caller must read the
// drop's own results first.
int taper::undercut_check() {
  PFACET** facets = new PFACET*[static_cast<std::size_t>(touched.count) + 1];
  int n = 0;
  for (int i = 0; i < touched.count; ++i) {
    PFACET* f = touched.items[i];
    if (static_cast<double>(f->max_z()) > z - frustum_length) {
      clear_facet_marks(f);
      facets[n++] = f;
    }
  }
  kez_clearance_z = 99999.0;
  // 999990.0: a start of 99999.0 would take only contacts above z = 0.
  best_depth = 999990.0;
  candidate_depth = 99999.0;
  contact_height = z - frustum_length;
  drop_narrowed_disc(*this, n, facets);
  delete[] facets;
  return contact_height - (frustum_length + z) < 0.1 ? 1 : 0;
}

int taper::check_clear(fm_grid* grid) { return footprint_drop_clear(grid); }
