/*
 * Finds where a torus-rimmed cutter dropped along its axis comes to rest on a facet, vertex or
 * edge, and checks for model standing over it. Depths count downward from the global
 * kez_clearance_z, so a smaller depth is a higher rest. drop_on_facets hands the vertex and facet
 * tests to a shared walk over the candidate lists. A facet touched outside its bounds passes on to
 * its edges, where a sloped edge is solved by Newton steps and, failing that, by a search. The
 * tests share candidate_depth, and a miss may leave a meaningless value there, so the return value
 * must be read first.
 */
#include "engine/finish/bull_cutter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/candidate_drop.hpp"
#include "engine/finish/flat_cutter.hpp"
#include "engine/finish/region_edges.hpp"
#include "engine/finish/edge_reach.hpp"
#include "engine/finish/snap_to_zero.hpp"
#include "engine/finish/torus_segment_drop.hpp"
#include "engine/finish/torus_tube_residuals.hpp"
#include "engine/finish/undercut_disc.hpp"
#include "engine/finish/upward_plane.hpp"

namespace {

// The drop solve's limit, fixed; its last iterate stands when the limit is reached.
constexpr int drop_newton_steps = 50;

}  // namespace

fillet::fillet(double diameter_value, double corner, double flat_part, double shank_length_value,
               double third_length, double stock_thickness_value, std::int32_t unused_a,
               std::int32_t unused_b, std::int32_t unused_c, std::int32_t unused_d,
               std::int32_t unused_e, double clearance_height_value, double feed_distance_value,
               int grown_flag, double scale_value)
    : tool(diameter_value, shank_length_value, third_length, stock_thickness_value, unused_a,
           unused_b, unused_c, unused_d, unused_e, clearance_height_value, feed_distance_value,
           0.0, scale_value) {
  // A grown flat carries its allowance in the corner alone: diameter 10, flat part 5, corner 0.5
  // and scale 1 give step_radius 5 but radius 5.5. Without the flag the allowance enlarges both
  // the step radius and the corner here.
  if (grown_flag != 0) {
    step_radius = diameter_value * scale_value * 0.5;
    corner_radius = corner * scale_value;
  } else {
    step_radius = (diameter_value * 0.5 + stock_thickness_value) * scale_value;
    corner_radius = (corner + stock_thickness_value) * scale_value;
  }
  flat_radius = flat_part * scale_value;
  radius = flat_radius + corner_radius;
  squared_radius = radius * radius;
  corner_squared = corner_radius * corner_radius;
  flat_squared = flat_radius * flat_radius;
  grown_flat = grown_flag;
  rest_flat_radius = flat_radius;
  rest_corner_radius = corner_radius;
  type_code = grown_flag != 0 ? tool_flat : tool_bull;
}

int fillet::facet_plane_contact(PFACET* facet) {
  const upward_plane plane = upward_plane_of(facet);
  const kez_vector& n = plane.normal;
  const double a = plane.offset, s = plane.horizontal;
  if (s == 0.0) {  // level: the cutter rests on the facet's top
    const double top = static_cast<double>(facet->max_z());
    candidate_depth = kez_clearance_z - corner_radius - top;
    candidate_contact_point.set(snap_to_zero(x), snap_to_zero(y), snap_to_zero(top));
    return facet->classify_point_xy(candidate_contact_point);
  }
  // Where the torus touches the facet's plane. On a steep facet that point can lie above
  // kez_clearance_z, hence above the model and off the facet: its region sends the test to the
  // edges (resting the cutter on the facet's top there would lift it off the model).
  const double zr = (corner_radius + flat_radius * s - a - n.x * x - n.y * y) / n.z;
  candidate_depth = kez_clearance_z - zr;
  const double k = corner_radius + flat_radius / s;
  candidate_contact_point.set(snap_to_zero(x - k * n.x), snap_to_zero(y - k * n.y),
                              snap_to_zero(zr - corner_radius * n.z));
  return facet->classify_point_xy(candidate_contact_point);
}

// Code 0 means the plane contact lies within the facet and stands. Any other code names the region
// outside it, and the edge tests then replace the candidate set by the plane.
int fillet::facet_contact(PFACET* facet) {
  const int code = facet_plane_contact(facet);
  if (code == 0) return 1;
  return edge_contact_by_region(
      code, facet, [this](PEDGE* e, PFACET* f) { return edge_contact(e, f); },
      [this](PEDGE* a, PEDGE* b, PFACET* f) { return edge_pair_contact(a, b, f); });
}

int fillet::vertex_in_torus(const PVERTEX* vertex) {
  candidate_depth = 999990.0;
  const double dx = x - vertex->x, dy = y - vertex->y;
  const double q = dx * dx + dy * dy;
  if (squared_radius - q < 0.0) return 0;
  // Beyond the flat the tube curves up, so the cutter sinks further past the vertex: with rf = 3,
  // rc = 2 and the vertex 4.2 from the axis, h = 1.2 and the reference point rests 1.6 above it
  // instead of 2. The clamp to 0 keeps rounding at the rim from giving a negative root.
  if (q >= flat_squared) {
    const double h = std::sqrt(q) - flat_radius;
    candidate_depth = kez_clearance_z - std::sqrt(std::max(corner_squared - h * h, 0.0)) - vertex->z;
  } else {
    candidate_depth = kez_clearance_z - corner_radius - vertex->z;
  }
  return 1;
}

int fillet::drop_on_facets() {
  // Vertices within rc below the contact count; a later facet or edge wins a tie.
  return drop_on_candidate_lists(
      *this, corner_radius, facet_tie::later_wins,
      [this](const PVERTEX* v) { return vertex_in_torus(v); },
      [this](PFACET* f) { return facet_contact(f); });
}

int fillet::edge_contact(PEDGE* edge, PFACET*) {
  if (!take_edge(edge)) return 0;
  const double reach = std::max({radius, flat_radius + corner_radius, std::sqrt(squared_footprint_radius)});
  const double rf = flat_radius, rc = corner_radius;
  // An edge that cannot matter is dropped before the costlier solves. The function passed in gives
  // the height of the reference point over a point at plan distance rho: rc under the flat,
  // falling to 0 at R.
  if (edge_rest_below(*edge, x, y, reach, edge_floor, [rf, rc](double rho) {
        const double beyond = std::max(rho - rf, 0.0);
        return std::sqrt(std::max(rc * rc - beyond * beyond, 0.0));
      }))
    return 0;
  const fm_position v0 = edge->first->point(), v1 = edge->second->point();
  const kez_unit_vector u(kez_vector(v0, v1));
  if (std::fabs(u.z) < 0.0001) {
    if (edge_near(edge) == 0) return 0;
    // The edge is nearly level here, so w is both the plan distance and the parameter along it,
    // and p is the foot of the axis on its line. A foot beyond the ends gives no contact; the end
    // points are covered by the vertex test.
    const double w = (x - v0.x) * u.x + (y - v0.y) * u.y;
    const fm_position p(v0.x + w * u.x, v0.y + w * u.y, v0.z + w * u.z);
    candidate_contact_point.set(snap_to_zero(p.x), snap_to_zero(p.y), snap_to_zero(p.z));
    if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
    const double q = std::hypot(x - p.x, y - p.y);
    if (q > flat_radius) {
      double highest = -99999.0;
      int found = 0;
      // Cut square to the edge, the torus shows two tube circles, rf to either side of the axis.
      // With rf = 3, rc = 2 and q = 4.2, the far one (7.2) is out of reach and the near one (1.2)
      // gives a rest 1.6 above the edge.
      for (const double h : {flat_radius + q, q - flat_radius}) {
        if (h * h > corner_squared) continue;
        const double r = std::sqrt(corner_squared - h * h);
        highest = std::max({highest, p.z + r, p.z - r});
        found = 1;
      }
      candidate_depth = kez_clearance_z - highest;
      return found;
    }
    double depth = 0.0, t = 0.0;
    const kez_vector direction = u.vector();
    // The edge passes under the flat, so it is met where it crosses the rim circle of radius rf.
    // The reference point lies rc above the flat, hence rc comes off the depth.
    if (edge_cylinder_crossing(edge, v0, v1, direction, flat_squared, depth, t) == 0) return 0;
    candidate_contact_point.set(snap_to_zero(v0.x + t * u.x), snap_to_zero(v0.y + t * u.y),
                                snap_to_zero(v0.z + t * u.z));
    if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
    candidate_depth = depth - corner_radius;
    return 1;
  }
  // A vertical edge is a single point in plan, so its end vertices decide the contact.
  if (std::fabs(std::fabs(u.z) - 1.0) < 0.0001) return 0;
  const kez_vector direction = u.vector();
  double depth_a = 0.0, t_a = 0.0, depth_b = 0.0, t_b = 0.0;
  if (edge_cylinder_crossing(edge, v0, v1, direction, squared_radius, depth_a, t_a) == 0) return 0;
  double d, t;
  // The solve starts midway across the ring between the rf and R cylinders, or at the R crossing
  // when the line misses the inner one. Depths of 10 and 12 with rc = 2 start it at 11 - 1 = 10.
  if (edge_cylinder_crossing(edge, v0, v1, direction, flat_squared, depth_b, t_b) != 0) {
    d = (depth_a + depth_b) / 2.0 - corner_radius / 2.0;
    t = (t_a + t_b) / 2.0;
  } else {
    d = depth_a - corner_radius / 2.0;
    t = t_a;
  }
  double step_d = 0.0, step_t = 0.0;
  bool settled = false;
  // The last steps are fed back into the next evaluation, so they are kept outside the loop and
  // start at 0. Leaving by a failed step or after the last pass keeps settled false, which sends
  // the edge to the search.
  for (int k = 0; k < drop_newton_steps; ++k) {
    if (edge_newton_step(v0, u, d, t, step_d, step_t) == 0) break;
    d += step_d;
    t += step_t;
    if (std::fabs(step_d) < kez_newton_step_tolerance &&
        std::fabs(step_t) < kez_newton_step_tolerance) {
      settled = true;
      break;
    }
  }
  // A settled solve rests the torus on the edge from above (its centre plane not below the edge
  // point); otherwise the edge's highest rest is searched along the edge itself.
  if (!settled || kez_clearance_z - d < v0.z + t * u.z - 1e-9) return edge_rest_by_search(edge, v0, v1);
  candidate_contact_point.set(snap_to_zero(v0.x + t * u.x), snap_to_zero(v0.y + t * u.y),
                              snap_to_zero(v0.z + t * u.z));
  if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
  candidate_depth = d;
  return 1;
}

int fillet::edge_rest_by_search(const PEDGE* edge, const fm_position& v0, const fm_position& v1) {
  const kez_vector along(v0, v1);
  const torus_drop torus{x, y, flat_radius, corner_radius};
  double height = 0.0, t = 0.0;
  if (highest_torus_segment_rest(torus, v0, kez_unit_vector(along), along.length(), height, t) == 0) return 0;
  const kez_unit_vector u(along);
  candidate_contact_point.set(snap_to_zero(v0.x + t * u.x), snap_to_zero(v0.y + t * u.y),
                              snap_to_zero(v0.z + t * u.z));
  if (fm_position::within_edge_extent(candidate_contact_point, *edge) == 0) return 0;
  // The search yields a height, turned here into a depth: a rest at 12 under a reference height of
  // 30 gives 18.
  candidate_depth = kez_clearance_z - height;
  return 1;
}

int fillet::edge_residuals(const fm_position& origin, const kez_unit_vector& u, double& d,
                           double& t, double previous_dd, double previous_dt) {
  // (a, b) runs in plan from the edge point at t to the axis. The gap is a function reading d and
  // t by reference, so it follows any change made to them during the evaluation.
  const double qx = origin.x + t * u.x, qy = origin.y + t * u.y;
  const double a = x - qx, b = y - qy;
  auto height_gap = [&] { return kez_clearance_z - d - (origin.z + t * u.z); };
  tube_point p;
  if (tube_residuals(*this, u, a, b, d, t, previous_dd, previous_dt, 0.8, 0.825, height_gap, p) ==
      0)
    return 0;
  df1_dd = -2.0 * p.w * p.k;
  df2_dd = (-1.0 - p.m / p.r) * u.z;
  return 1;
}

int fillet::edge_newton_step(const fm_position& origin, const kez_unit_vector& u, double& d,
                             double& t, double& step_d, double& step_t) {
  if (edge_residuals(origin, u, d, t, step_d, step_t) == 0) return 0;
  // Cramer's rule for the step that brings both linearised residuals to 0. A vanishing determinant
  // returns before the division and leaves the steps as they were.
  determinant = df1_dd * df2_dt - df2_dd * df1_dt;
  if (std::fabs(determinant) <= kez_zero_product) return 0;
  step_d = (df1_dt * f2 - df2_dt * f1) / determinant;
  step_t = (df2_dd * f1 - f2 * df1_dd) / determinant;
  return 1;
}

int fillet::undercut_check() {
  PFACET** facets = new PFACET*[static_cast<std::size_t>(touched.count) + 1];
  int n = 0;
  for (int i = 0; i < touched.count; ++i) {
    PFACET* f = touched.items[i];
    // Only facets wholly above the tip level are dropped on: with z = 5 and rc = 2, those whose
    // lowest point is above 3. Their marks are cleared first so that earlier tests do not hide
    // them.
    if (static_cast<double>(f->min_z()) > z - corner_radius) {
      clear_facet_marks(f);
      facets[n++] = f;
    }
  }
  // Depths taken before this call no longer match the changed reference height.
  kez_clearance_z = 99999.0;
  // 999990.0, not 99999.0: with the reference height at 99999.0 a start of 99999.0 would take
  // only contacts above z = 0.
  best_depth = 999990.0;
  candidate_depth = 99999.0;
  drop_narrowed_disc(*this, n, facets);
  delete[] facets;
  // With z = 5 and rc = 2 the limit is 7.1, so a contact height of 7.05 passes and 7.2 does not.
  return contact_height - (corner_radius + z) < 0.1 ? 1 : 0;
}

int fillet::check_clear(fm_grid* grid) { return footprint_drop_clear(grid); }
