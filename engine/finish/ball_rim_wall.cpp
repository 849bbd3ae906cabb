// The ball's push against the wall down from a free rim of the model: where the rim lies above
// the centre the sphere's widest circle meets the wall, in plan; where it lies below, the sphere
// meets the rim edge itself, the top of the wall (the facet's own push passes by edges of a facet
// that runs along the push).
#include <algorithm>
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/ball_cutter.hpp"

namespace {

struct plan_point {
  double x, y;
};

// The least t at which a circle of radius r about c + t p touches the point e; none (infinity)
// when it passes by.
double circle_meets_point(plan_point c, plan_point p, plan_point e, double r) {
  const double wx = c.x - e.x, wy = c.y - e.y;
  const double b = wx * p.x + wy * p.y;
  const double disc = b * b - (wx * wx + wy * wy - r * r);
  return disc < 0.0 ? HUGE_VAL : -b - std::sqrt(disc);
}

// The least t at which the circle touches the segment a-b from the side it is on; infinity when
// it does not.
double circle_meets_segment(plan_point c, plan_point p, plan_point a, plan_point b, double r) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  double best = std::min(circle_meets_point(c, p, a, r), circle_meets_point(c, p, b, r));
  if (length <= kez_coordinate_tolerance) return best;
  const plan_point u{(b.x - a.x) / length, (b.y - a.y) / length}, n{-u.y, u.x};
  const double d0 = (c.x - a.x) * n.x + (c.y - a.y) * n.y, pn = p.x * n.x + p.y * n.y;
  if (std::fabs(pn) <= kez_zero_product || (d0 >= 0.0) == (pn > 0.0)) return best;
  const double t = ((d0 >= 0.0 ? r : -r) - d0) / pn;
  const double along = (c.x + t * p.x - a.x) * u.x + (c.y + t * p.y - a.y) * u.y;
  if (along >= 0.0 && along <= length) best = std::min(best, t);
  return best;
}

struct meeting {
  double t = HUGE_VAL;
  fm_position at;
};

void take_nearer(meeting& best, double t, const fm_position& at) {
  if (t < best.t) best = {t, at};
}

// The first meeting of a sphere of radius r about c + t p (p level and unit) with the segment
// a-b, at its ends or along it.
meeting sphere_meets_segment(const fm_position& c, const kez_vector& p, const fm_position& a, const fm_position& b,
                             double r) {
  meeting best;
  for (const fm_position& e : {a, b}) {
    const kez_vector w(e, c);
    const double half_b = dot_product(w, p), disc = half_b * half_b - (dot_product(w, w) - r * r);
    if (disc >= 0.0) take_nearer(best, -half_b - std::sqrt(disc), e);
  }
  const double length = fm_position::distance(a, b);
  if (length <= kez_coordinate_tolerance) return best;
  const kez_vector u(kez_vector(a, b).x / length, kez_vector(a, b).y / length, kez_vector(a, b).z / length);
  const kez_vector w0(a, c);
  const double pu = dot_product(p, u), wu = dot_product(w0, u), qa = 1.0 - pu * pu;
  if (qa < 1e-12) return best;
  const double qb = 2.0 * (dot_product(w0, p) - wu * pu), qc = dot_product(w0, w0) - wu * wu - r * r;
  const double disc = qb * qb - 4.0 * qa * qc;
  if (disc < 0.0) return best;
  const double t = (-qb - std::sqrt(disc)) / (2.0 * qa), along = wu + t * pu;
  if (along >= 0.0 && along <= length)
    take_nearer(best, t, fm_position(a.x + along * u.x, a.y + along * u.y, a.z + along * u.z));
  return best;
}

fm_position between(const PVERTEX& a, const PVERTEX& b, double s) {
  return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)};
}

}  // namespace

int ball::push_rim_wall(const PEDGE& edge, PFACET* facet) {
  const double pl = std::hypot(push.x, push.y);
  if (pl <= kez_zero_product) return 0;
  const PVERTEX& a = *edge.first;
  const PVERTEX& b = *edge.second;
  const kez_vector p(push.x / pl, push.y / pl, 0.0);
  const fm_position centre(x, y, z);
  // The edge splits where it passes the centre's height: above it the wall, below it the edge.
  const double ha = a.z - z, hb = b.z - z;
  const bool crosses = (ha > 0.0) != (hb > 0.0);
  const double split = crosses ? ha / (ha - hb) : 0.0;
  const double above_from = ha > 0.0 ? 0.0 : split, above_to = !crosses || ha <= 0.0 ? 1.0 : split;
  const double below_from = ha <= 0.0 ? 0.0 : split, below_to = !crosses || ha > 0.0 ? 1.0 : split;
  meeting best;
  if (ha > 0.0 || hb > 0.0) {
    const fm_position from = between(a, b, above_from), to = between(a, b, above_to);
    const double t = circle_meets_segment({x, y}, {p.x, p.y}, {from.x, from.y}, {to.x, to.y}, radius);
    if (t != HUGE_VAL) {
      // The point of the wall met, at the centre's height.
      const double cx = x + t * p.x, cy = y + t * p.y, ex = to.x - from.x, ey = to.y - from.y;
      const double e2 = ex * ex + ey * ey;
      const double s = e2 > 0.0 ? std::clamp(((cx - from.x) * ex + (cy - from.y) * ey) / e2, 0.0, 1.0) : 0.0;
      take_nearer(best, t, fm_position(from.x + s * ex, from.y + s * ey, z));
    }
  }
  if (ha <= 0.0 || hb <= 0.0) {
    const meeting m = sphere_meets_segment(centre, p, between(a, b, below_from), between(a, b, below_to), radius);
    take_nearer(best, m.t, m.at);
  }
  if (best.t == HUGE_VAL) return 0;
  candidate_contact_point = best.at;
  return accept_push(best.t, facet);
}

int ball::drop_on_cell_edges(fm_cell* cell) {
  int result = tool::drop_on_cell_edges(cell);
  const int n = cell->facet_count();
  for (int i = 0; i < n; ++i) {
    PFACET* f = cell->facet_at(i);
    if (f->max_x() < footprint_min_x || f->min_x() > footprint_max_x || f->max_y() < footprint_min_y ||
        f->min_y() > footprint_max_y)
      continue;
    for (const PEDGE* e : f->edge)
      if (e != nullptr && (e->side_a == nullptr || e->side_b == nullptr) && push_rim_wall(*e, f) != 0) result = 1;
  }
  return result;
}
