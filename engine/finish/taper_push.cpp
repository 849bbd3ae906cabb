// The taper cutter pushed along its push direction p: the smallest positive distance s at which
// the frustum, moved to (x, y, z) + s p, touches a vertex, a facet's plane or an edge. During a
// push the top circle stays at the cutter's z and the tip at z - L.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/bull_push_wire.hpp"
#include "engine/finish/candidate_push.hpp"
#include "engine/finish/plane_triple.hpp"
#include "engine/finish/snap_to_zero.hpp"
#include "engine/finish/taper_cutter.hpp"

namespace {

using std::numbers::pi;

int smaller_root(double b, double discriminant, double& s) {
  if (std::fabs(discriminant) >= 1e-12) {
    if (!(discriminant > 1e-12)) return 0;
    const double root = std::sqrt(discriminant);
    s = std::min(-(b + root) / 2.0, (root - b) / 2.0);
  } else {
    s = -b / 2.0;
  }
  return 1;
}

}  // namespace

int taper::drop_on_edges() {
  return push_on_candidate_lists(
      *this, [this](const PVERTEX* v) { return push_vertex(v); },
      [this](PFACET* f) { return push_facet_contact(f); });
}

int taper::push_vertex(const PVERTEX* vertex) {
  const double b = z - vertex->z;
  if (b > frustum_length || b < 0.0) return 0;
  const double rho = top_radius - b * tan_angle;
  const double ax = x - vertex->x, ay = y - vertex->y;
  const double f = 2.0 * (ax * push.x + ay * push.y);
  double s;
  if (smaller_root(f, f * f - 4.0 * (ax * ax + ay * ay - rho * rho), s) == 0) return 0;
  candidate_depth = s;
  candidate_contact_point.set(snap_to_zero(vertex->x), snap_to_zero(vertex->y), snap_to_zero(vertex->z));
  return 1;
}

int taper::push_facet_contact(PFACET* facet) {
  return push_facet_by_region(*this, push_plane_contact(facet), facet,
                              [this](PEDGE* e, PFACET* f) { return push_edge_contact(e, f); });
}

int taper::push_plane_contact(PFACET* facet) {
  kez_vector n = facet->normal;
  double pn = push.x * n.x + push.y * n.y + push.z * n.z;
  if (pn > 0.0) {
    n = negate_vector(n);
    pn = -pn;
  }
  if (std::fabs(pn) < kez_zero_product ||
      std::sqrt(std::max(1.0 - n.z * n.z, 0.0)) < kez_zero_product)
    return 8;
  const PVERTEX* p0 = facet->corner(0);
  const double np0 = n.x * p0->x + n.y * p0->y + n.z * p0->z;
  const double sh = std::sqrt(n.x * n.x + n.y * n.y);
  const double s_tip =
      (tip_radius * sh - ((z - frustum_length) * n.z + x * n.x + y * n.y) + np0) / pn;
  const double s_top = (top_radius * sh - (z * n.z + x * n.x + y * n.y) + np0) / pn;
  candidate_depth = std::min(s_tip, s_top);
  const double wx = -n.x / sh, wy = -n.y / sh;
  fm_position p;
  if (std::fabs(candidate_depth - s_tip) >= kez_parameter_tolerance)
    p.set(x + s_top * push.x + top_radius * wx, y + s_top * push.y + top_radius * wy,
          z + s_top * push.z);
  else
    p.set(x + s_tip * push.x + tip_radius * wx, y + s_tip * push.y + tip_radius * wy,
          z - frustum_length + s_tip * push.z);
  candidate_contact_point.set(snap_to_zero(p.x), snap_to_zero(p.y), snap_to_zero(p.z));
  return facet->classify_point_along(candidate_contact_point, push);
}

int taper::push_rim_crossing(PEDGE* edge, const fm_position& v0, const fm_position& v1,
                             const kez_unit_vector& u, double r2, double& s, double& t) {
  const kez_vector d(v0, v1);
  const double k = u.z != 0.0 ? (z - v0.z) / d.z : t;
  if (k < 0.0) return 0;
  const fm_position p(v0.x + k * d.x, v0.y + k * d.y, v0.z + k * d.z);
  const double along = d.x * u.x + d.y * u.y + d.z * u.z;
  t = k * d.length();
  if (!(along > kez_zero_product)) t = -t;
  const double dx = x - p.x, dy = y - p.y, dz = z - p.z;
  const double w = 2.0 * (push.x * dx + push.y * dy + push.z * dz);
  if (smaller_root(w, w * w - 4.0 * (dx * dx + dy * dy + dz * dz - r2), s) == 0) return 0;
  candidate_contact_point.set(snap_to_zero(p.x), snap_to_zero(p.y), snap_to_zero(p.z));
  return fm_position::within_edge_extent(candidate_contact_point, *edge);
}

int taper::push_edge_contact(PEDGE* edge, PFACET* facet) {
  if (!take_edge(edge)) return 0;
  const double tip_z = z - frustum_length;
  // An edge at the tip's height is met by the tip circle, however z - L rounds.
  const double below_tip = tip_z - kez_coordinate_tolerance;
  if (edge->first->z < below_tip && edge->second->z < below_tip) return 0;
  const fm_position v0 = edge->first->point(), v1 = edge->second->point();
  kez_unit_vector u(kez_vector(v0, v1));
  if (edge->side_b == facet) u.set(-u.x, -u.y, -u.z);
  auto contact_at = [&](double t) {
    candidate_contact_point.set(snap_to_zero(v0.x + t * u.x), snap_to_zero(v0.y + t * u.y),
                                snap_to_zero(v0.z + t * u.z));
    return fm_position::within_edge_extent(candidate_contact_point, *edge);
  };
  // A rim circle pushed against the edge: the tip circle with z lowered by L.
  auto rim = [&](bool tip, double& s, double& t, fm_position& point) {
    t = 99999.0;
    const double saved_z = z;
    if (tip) z -= frustum_length;
    const int hit = push_rim_crossing(edge, v0, v1, u, tip ? tip_squared : top_squared, s, t);
    z = saved_z;
    point = candidate_contact_point;
    return hit;
  };
  if (std::fabs(std::fabs(u.z) - 1.0) < kez_zero_product) {
    const PVERTEX* upper = edge->first->z > edge->second->z ? edge->first : edge->second;
    if (!(upper->z > tip_z)) return push_vertex(upper);
    double s, t;
    fm_position point;
    if (rim(false, s, t, point) != 0 && contact_at(t) != 0) {
      candidate_depth = s;
      return 1;
    }
  }
  const double a = x - v0.x, b = y - v0.y, zd = z - v0.z;
  const double phi = std::atan2(u.y, u.x);
  const double xy = std::sqrt(u.x * u.x + u.y * u.y);
  const double g = xy < kez_zero_product ? 1.0 : tan_angle * u.z / xy;

  struct push_result {
    int found = 0;
    double s = 0.0, t = 0.0, h = 0.0;
    fm_position point;
  };
  if (std::fabs(g) > 1.0) {
    push_result tip, top;
    tip.found = rim(true, tip.s, tip.t, tip.point);
    top.found = rim(false, top.s, top.t, top.point);
    if (tip.found == 0 && top.found == 0) return 0;
    const push_result& taken =
        tip.found != 0 && (top.found == 0 || tip.s <= top.s) ? tip : top;
    candidate_depth = taken.s;
    candidate_contact_point = taken.point;
    return 1;
  }
  // A tangency of the edge line with the cone's side at either azimuth. The second azimuth is
  // phi - acos(g), the other tangency; phi + acos(g) + pi would be a crossing for a sloped edge.
  const double spread = std::acos(g);
  double theta2 = phi - spread;
  if (theta2 < 0.0) theta2 += 2.0 * pi;
  push_result best;
  for (const double theta : {phi + spread, theta2}) {
    const double c = std::cos(theta), sn = std::sin(theta);
    plane_triple planes;
    const double rows[3][4] = {{u.x, -push.x, tan_angle * c, top_radius * c + a},
                               {u.y, -push.y, tan_angle * sn, top_radius * sn + b},
                               {u.z, 0.0, 1.0, zd}};
    std::copy(&rows[0][0], &rows[0][0] + 12, &planes.row[0][0]);
    if (planes.solve_three_planes() == 0) continue;
    push_result r;
    r.t = planes.x, r.s = planes.y, r.h = planes.z;
    // A tangency at the tip's own height (a level edge there: h is Zd) lies on the tip circle;
    // the solve's rounding must not put it below the tip, since the tip's rim push cannot meet
    // a level edge (it looks for where the edge crosses the tip's height).
    if (r.h > frustum_length && r.h - frustum_length <= kez_coordinate_tolerance) r.h = frustum_length;
    if (r.h > frustum_length) {
      if (rim(true, r.s, r.t, r.point) == 0) continue;
      r.h = frustum_length;
    } else if (r.h < 0.0) {
      if (rim(false, r.s, r.t, r.point) == 0) continue;
      r.h = 0.0;
    } else if (!(r.s > 0.0)) {
      continue;
    }
    r.found = 1;
    if (best.found == 0 || r.s <= best.s) best = r;  // the second azimuth keeps a tie
  }
  if (best.found == 0) return 0;
  if (contact_at(best.t) == 0 || !(best.h <= frustum_length)) return 0;
  candidate_depth = best.s;
  return 1;
}

int taper::wire_contact(w_drive* wire, fm_grid* grid, int, toolpath_seg* segment) {
  return pushed_wire_contact(*this, wire, grid, segment);
}
