// The ball's push against the wall down from a free rim of the model (see rim_wall.hpp): where
// the rim lies below the centre the sphere meets the rim edge itself, the top of the wall (the
// facet's own push passes by edges of a facet that runs along the push).
#include <algorithm>
#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/finish/ball_cutter.hpp"
#include "engine/finish/rim_wall.hpp"

namespace {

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

}  // namespace

int ball::push_rim_wall(const PEDGE& edge, PFACET* facet) {
  const double pl = std::hypot(push.x, push.y);
  if (pl <= kez_zero_product) return 0;
  const PVERTEX& a = *edge.first;
  const PVERTEX& b = *edge.second;
  const kez_vector p(push.x / pl, push.y / pl, 0.0);
  const fm_position centre(x, y, z);
  const rim_wall_meeting wall = widest_circle_meets_rim_wall(centre, p.x, p.y, radius, a, b);
  meeting best{wall.t, wall.at};
  double from = 0.0, to = 0.0;
  if (rim_part_below(a, b, z, from, to)) {
    const meeting m = sphere_meets_segment(centre, p, point_along(a, b, from), point_along(a, b, to), radius);
    take_nearer(best, m.t, m.at);
  }
  if (best.t == HUGE_VAL) return 0;
  candidate_contact_point = best.at;
  return accept_push(best.t, facet);
}

int ball::drop_on_cell_edges(fm_cell* cell) {
  const int result = tool::drop_on_cell_edges(cell);
  const auto wall = [this](const PEDGE& e, PFACET* f) { return push_rim_wall(e, f); };
  return push_free_rims(*this, cell, wall) != 0 ? 1 : result;
}
