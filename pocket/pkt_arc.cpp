/*
 * Works out sweep, length, extent, offsets and points of an arc from its ends, centre, radius and
 * direction. The ends are turned into angles about the centre, and the direction picks which of
 * the two sweeps between them is meant; length and point_at both rest on that choice. The two
 * radial helpers take plain values instead of an arc, so circles can share them.
 */
#include <cmath>

#include "pocket/pkt_curve.hpp"
#include "pocket/pkt_intersect.hpp"

PKT_POOL_DEFINE(PktArc)

namespace {

double start_angle(const PktArc& a) {
  return vector_angle_2pi(a.start.y - a.centre.y, a.start.x - a.centre.x);
}

double end_angle(const PktArc& a) {
  return vector_angle_2pi(a.end.y - a.centre.y, a.end.x - a.centre.x);
}

}  // namespace

// The two sweeps add up to a full turn: from 0 to pi/2, ccw is pi/2 and cw is 3 pi/2. Equal angles
// give ccw a full turn and cw zero.
void arc_sweeps(double a0, double a1, double* cw, double* ccw) {
  const double turn = a1 - a0;
  *ccw = turn > 0 ? turn : turn + pkt_two_pi;
  *cw = pkt_two_pi - *ccw;
}

double arc_sweep(const PktArc& a) {
  double cw, ccw;
  arc_sweeps(start_angle(a), end_angle(a), &cw, &ccw);
  return a.direction == 1 ? cw : ccw;
}

// The radius is measured from the start alone, so the end must lie at the same distance from the
// centre.
PktArc::PktArc(const mw_vector& s, const mw_vector& e, const mw_vector& c, int dir)
    : start(s),
      end(e),
      centre(c),
      radius(std::hypot(s.x - c.x, s.y - c.y)),
      direction(static_cast<std::int8_t>(dir)) {}

void PktArc::reverse() {
  const mw_vector t = start;
  start = end;
  end = t;
  direction = direction == 1 ? 2 : 1;
}

PktCurve* PktArc::offset(double d, int side) const {
  if (side != 1 && side != 2) return nullptr;
  const bool shrinking = (side == 1 && direction == 1) || (side == 2 && direction == 2);
  double r = radius + d;
  double turn = 0.0;
  if (shrinking) {
    // With radius 5, distance 2 leaves radius 3, and distance 7 gives radius 2 with both ends
    // turned by pi. Within the tolerance of 5 nothing is left and the result is null.
    if (d < radius - pkt_point_tol) {
      r = radius - d;
    } else if (d > radius + pkt_point_tol) {
      r = d - radius;  // through the centre: the ends swap to the opposite side
      turn = pkt_pi;
    } else {
      return nullptr;
    }
  }
  const double a0 = std::atan2(start.y - centre.y, start.x - centre.x) + turn;
  const double a1 = std::atan2(end.y - centre.y, end.x - centre.x) + turn;
  const mw_vector s(centre.x + r * std::cos(a0), centre.y + r * std::sin(a0), centre.z);
  const mw_vector e(centre.x + r * std::cos(a1), centre.y + r * std::sin(a1), centre.z);
  return new PktArc(s, e, centre, direction);
}

mw_vector radial_point_with_tangent(const mw_vector& centre, double radius, int direction,
                                    const mw_vector& v) {
  const mw_vector u = mw_vector::unit(v);
  // For heading (1, 0), clockwise travel gives radial (0, 1), the top of the circle;
  // counter-clockwise gives the bottom.
  const mw_vector radial = direction == 1 ? mw_vector(-u.y, u.x, 0) : mw_vector(u.y, -u.x, 0);
  return centre + radial * radius;
}

mw_vector radial_tangent_at(const mw_vector& centre, int direction, const mw_vector& p) {
  const mw_vector q = p - centre;
  return direction == 1 ? mw_vector::unit(q.y, -q.x, 0) : mw_vector::unit(-q.y, q.x, 0);
}

mw_vector PktArc::point_with_tangent(const mw_vector& v) const {
  return radial_point_with_tangent(centre, radius, direction, v);
}

mw_vector PktArc::tangent_at(const mw_vector& p) const {
  return radial_tangent_at(centre, direction, p);
}

mw_vector PktArc::point_at(double t) const {
  // A t outside 0 to 1 yields the origin, not the nearer end.
  if (t < -pkt_point_tol || t > 1 + pkt_point_tol) return {0, 0, 0};
  const double sweep = arc_sweep(*this);
  const double a = start_angle(*this) + (direction == 1 ? -t * sweep : t * sweep);
  return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), 0.0};
}

void PktArc::geometry(mw_vector* s, mw_vector* e, mw_vector* c, double* r, int* dir) const {
  *s = start;
  *e = end;
  *c = centre;
  *r = radius;
  *dir = direction;
}

mw_box PktArc::box() const {
  double lx, ly, hx, hy;
  arc_extent_box(start, end, centre, direction, &lx, &ly, &hx, &hy);
  return mw_box(mw_interval(lx, hx), mw_interval(ly, hy));
}

int PktArc::intersect(const PktCurve& other) const { return pkt_intersect_curves(*this, other); }

void PktArc::set_z(double z) {
  start.z = z;
  end.z = z;
  centre.z = z;
}

double PktArc::length() const { return radius * arc_sweep(*this); }
