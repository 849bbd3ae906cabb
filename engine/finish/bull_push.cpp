// The bull-nose cutter pushed along its push direction p: the smallest positive distance s at
// which the torus, moved to (x, y, z) + s p, touches a vertex, a facet's plane or an edge.
#include <algorithm>
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/bull_cutter.hpp"
#include "engine/finish/bull_push_wire.hpp"
#include "engine/finish/candidate_push.hpp"
#include "engine/finish/snap_to_zero.hpp"
#include "engine/finish/torus_segment_push.hpp"
#include "engine/finish/torus_tube_residuals.hpp"

namespace {

// The push solve's limit; unlike the drop, running out of steps is a failure.
constexpr int push_newton_steps = 50;

// The smaller root of s^2 + b s + c = 0 given its discriminant; 0 when there is none.
int smaller_root(double b, double discriminant, double divisor, double& s) {
  // A discriminant within 1e-12 of zero counts as a touch with one root, so rounding can't lose a
  // grazing contact.
  if (std::fabs(discriminant) >= 1e-12) {
    if (!(discriminant > 1e-12)) return 0;
    const double root = std::sqrt(discriminant);
    // The divisor is twice the leading coefficient. For b = -5, c = 4 the roots are 4 and 1, and 1
    // is kept. The result may be negative; record_push later drops distances that are not above 0.
    s = std::min((root - b) / divisor, -(b + root) / divisor);
  } else {
    s = -b / divisor;
  }
  return 1;
}

}  // namespace

int fillet::drop_on_edges() {
  return push_on_candidate_lists(
      *this, [this](const PVERTEX* v) { return push_vertex(v); },
      [this](PFACET* f) { return push_facet_contact(f); });
}

int fillet::push_vertex(const PVERTEX* vertex) {
  // The torus cut at the vertex's height is a circle of radius rho. With flat 3, corner 5 and h =
  // 3, rho is 4 + 3 = 7, so a vertex 20 ahead is met at s = 13.
  const double h = z - vertex->z;
  const double s2 = corner_squared - h * h;
  // A vertex level with the tube's top or bottom, or beyond them, is never touched by a level
  // push.
  if (s2 < 1e-12) return 0;
  const double rho = std::sqrt(s2) + flat_radius;
  const double a = x - vertex->x, b = y - vertex->y;
  const double bb = 2.0 * (h * push.z + a * push.x + b * push.y);
  // The quadratic has 1 as its leading coefficient, so push must be of unit length.
  const double disc = bb * bb - 4.0 * (a * a + b * b - rho * rho);
  double s;
  if (smaller_root(bb, disc, 2.0, s) == 0) return 0;
  candidate_depth = s;
  candidate_contact_point.set(snap_to_zero(vertex->x), snap_to_zero(vertex->y), snap_to_zero(vertex->z));
  return 1;
}

int fillet::push_facet_contact(PFACET* facet) {
  return push_facet_by_region(*this, push_plane_contact(facet), facet,
                              [this](PEDGE* e, PFACET* f) { return push_edge_contact(e, f); });
}

int fillet::push_plane_contact(PFACET* facet) {
  kez_vector n = facet->normal;
  double pn = push.x * n.x + push.y * n.y + push.z * n.z;
  // The normal is turned against the push, so both sides of a facet are handled alike and pn is
  // not positive from here on.
  if (pn > 0.0) {
    n = negate_vector(n);
    pn = -pn;
  }
  const double sh = std::sqrt(std::max(1.0 - n.z * n.z, 0.0));
  // Level facets and facets parallel to the push leave before the divisions by sh and pn, with the
  // candidate untouched.
  if (std::fabs(sh) < kez_zero_product || std::fabs(pn) < kez_zero_product) return 8;
  const PVERTEX* p0 = facet->corner(0);
  const double np0 = n.x * p0->x + n.y * p0->y + n.z * p0->z;
  const double nc = n.x * x + n.y * y + n.z * z;
  // The torus reaches flat_radius * sh + corner_radius from its centre towards the plane. For a
  // wall at x = 20, push +x, flat 3 and corner 5, s = (8 - 20) / -1 = 12.
  const double s = (flat_radius * sh + corner_radius + np0 - nc) / pn;
  candidate_depth = s;
  // In XY the contact lies flat_radius out along the unit level part of n, hence the division by
  // sh, plus corner_radius along n; in z only the corner counts.
  const double k = flat_radius / sh + corner_radius;
  candidate_contact_point.set(snap_to_zero(x + s * push.x - k * n.x), snap_to_zero(y + s * push.y - k * n.y),
                              snap_to_zero(z - corner_radius * n.z));
  return facet->classify_point_along(candidate_contact_point, push);
}

int fillet::push_edge_contact(PEDGE* edge, PFACET*) {
  if (!take_edge(edge)) return 0;
  const fm_position v0 = edge->first->point(), v1 = edge->second->point();
  const kez_unit_vector u(kez_vector(v0, v1));
  auto contact_at = [&](double t) {
    candidate_contact_point.set(snap_to_zero(v0.x + t * u.x), snap_to_zero(v0.y + t * u.y),
                                snap_to_zero(v0.z + t * u.z));
    return fm_position::within_edge_extent(candidate_contact_point, *edge);
  };
  // A nearly level edge is treated as level at v0's height: over a length of 100 it drifts by less
  // than 0.01. The push then reduces to a circle of radius rho meeting a line in XY.
  if (std::fabs(u.z) < 0.0001) {
    const double dx = x - v0.x, dy = y - v0.y, dz = z - v0.z;
    const double q = push.x * u.x + push.y * u.y;
    const double px = push.x - q * u.x, py = push.y - q * u.y;
    const double a = u.x * dx + u.y * dy;
    const double ax = dx - a * u.x, ay = dy - a * u.y;
    if (corner_squared - dz * dz < kez_squared_length_tolerance) return 0;
    const double rho = std::sqrt(corner_squared - dz * dz) + flat_radius;
    const double l = px * px + py * py;
    // A push along the edge never closes the gap to its line, and l divides below.
    if (l == 0.0) return 0;
    const double b = 2.0 * (ax * px + ay * py);
    const double g = b * b - 4.0 * l * (ax * ax + ay * ay - rho * rho);
    double s;
    if (smaller_root(b, g, 2.0 * l, s) == 0) return 0;
    candidate_depth = s;
    // For u = (0, 1, 0), push (0.6, 0.8, 0), rho 7 and an axis 19 short of the edge, s = (22.8 -
    // 8.4) / 0.72 = 20 and t = 16.
    return contact_at(s * q + a) != 0 ? 1 : 0;
  }
  double s = 0.0, t = 0.0;
  const int solved = push_edge_newton(v0, u, s, t);
  // A negative code means there was no starting point at all, and the search below is not tried; 0
  // means the solve failed and the search takes over.
  if (solved < 0) return 0;
  if (solved != 0 && meets_front(v0, u, s, t)) {
    // The tangency with the line: off the edge, the nearest contact is the end vertex's.
    if (contact_at(t) == 0) return 0;
    candidate_depth = s;
    return 1;
  }
  // The solve starts where the edge's line crosses the cutter's height, which lies far from the
  // contact on a nearly level edge; it can then fail, or settle on the torus's far side, and the
  // push would pass through the edge. The bracketing search decides there.
  const torus_push torus{x, y, z, push.x, push.y, flat_radius, corner_radius};
  if (first_torus_segment_contact(torus, v0, u, fm_position::distance(v0, v1), s, t) == 0)
    return 0;
  // This call also stores the contact point, so it must follow the search, whose s and t replace
  // the failed solve's.
  if (contact_at(t) == 0) return 0;
  candidate_depth = s;
  return 1;
}

int fillet::push_edge_newton(const fm_position& v0, const kez_unit_vector& u, double& s,
                             double& t) {
  const kez_vector direction = u.vector();
  double s_a = 0.0, t_a = 0.0, s_b = 0.0, t_b = 0.0;
  const int found_a = line_cylinder_hit(v0, direction, squared_radius, s_a, t_a);
  // line_cylinder_hit takes no height argument, so the member z is lowered for the second hit and
  // must be restored before the solve reads it.
  const double saved_z = z;
  z -= corner_radius;
  const int found_b = line_cylinder_hit(v0, direction, flat_squared, s_b, t_b);
  z = saved_z;
  if (found_a != 0 && found_b != 0) {
    // With both hits the start is their mean pulled back by the corner radius: distances 10 and 14
    // with corner 5 start at 7.
    s = (s_a + s_b) / 2.0 - corner_radius;
    t = (t_a + t_b) / 2.0;
  } else if (found_b != 0) {
    s = s_b - corner_radius / 2.0;
    t = t_b;
  } else if (found_a != 0) {
    s = s_a;
    t = t_a;
  } else {
    return -1;
  }
  double step_s = 0.0, step_t = 0.0;
  for (int k = 0; k < push_newton_steps; ++k) {
    if (push_newton_step(v0, u, s, t, step_s, step_t) == 0) return 0;
    s += step_s;
    t += step_t;
    if (std::fabs(step_s) < kez_newton_step_tolerance &&
        std::fabs(step_t) < kez_newton_step_tolerance)
      return 1;
  }
  return 0;
}

// True when the contact lies on the leading half of the pushed torus, seen in XY. A converged root
// on the trailing half would mean the cutter had already passed through the edge.
bool fillet::meets_front(const fm_position& v0, const kez_unit_vector& u, double s,
                         double t) const {
  const double ax = x + s * push.x, ay = y + s * push.y;
  return (v0.x + t * u.x - ax) * push.x + (v0.y + t * u.y - ay) * push.y >= 0.0;
}

int fillet::push_edge_residuals(const fm_position& origin, const kez_unit_vector& u, double& s,
                                double& t, double previous_ds, double previous_dt) {
  const double qx = origin.x + t * u.x, qy = origin.y + t * u.y;
  const double a = x + s * push.x - qx, b = y + s * push.y - qy;
  // Captured by reference, so the gap follows s and t if tube_residuals changes them.
  auto height_gap = [&] { return z + s * push.z - (origin.z + t * u.z); };
  tube_point p;
  if (tube_residuals(*this, u, a, b, s, t, previous_ds, previous_dt, 0.9, 0.75, height_gap, p) == 0)
    return 0;
  // Only the derivatives along the push are set here; they need p, so tube_residuals has to
  // succeed first.
  df1_dd = 2.0 * (push.x * a + push.y * b + p.k * push.z * p.w);
  df2_dd = (push.z / p.r) * u.z * p.m + push.z * u.z + u.y * push.y + u.x * push.x;
  return 1;
}

int fillet::push_newton_step(const fm_position& origin, const kez_unit_vector& u, double& s,
                             double& t, double& step_s, double& step_t) {
  const double previous_s = step_s, previous_t = step_t;
  if (push_edge_residuals(origin, u, s, t, step_s, step_t) == 0) return 0;
  determinant = df1_dd * df2_dt - df2_dd * df1_dt;
  // Near-parallel equations give no usable step; the 0 ends the solve and sends push_edge_contact
  // to its search.
  if (std::fabs(determinant) <= kez_zero_product) return 0;
  step_s = (df1_dt * f2 - df2_dt * f1) / determinant;
  step_t = (df2_dd * f1 - f2 * df1_dd) / determinant;
  // A step that shrinks is halved.
  if (std::fabs(step_s) < std::fabs(previous_s)) step_s /= 2.0;
  // Each step is damped on its own: after 0.4, a new -0.3 becomes -0.15 while 0.5 stays. The first
  // pass compares with 0 and is never halved.
  if (std::fabs(step_t) < std::fabs(previous_t)) step_t /= 2.0;
  return 1;
}

int fillet::wire_contact(w_drive* wire, fm_grid* grid, int, toolpath_seg* segment) {
  return pushed_wire_contact(*this, wire, grid, segment);
}
