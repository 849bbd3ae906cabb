/*
 * Implements the straight line, held as two end points and a unit direction that is worked out
 * again whenever the ends are swapped. Intersections go to the common dispatcher. offset() and
 * pkt_copy_curve() return new objects that the caller owns and leave their source as it was.
 */
#include <cmath>

#include "pocket/pkt_curve.hpp"
#include "pocket/pkt_intersect.hpp"

PKT_POOL_DEFINE(PktLine)

namespace {
// The abstract base has a pool of its own; nothing allocates from it.
const bool curve_pool_registered = (pkt_pool_register("PktCurve", sizeof(void*)), true);
}  // namespace

PktLine::PktLine(const mw_vector& s, const mw_vector& e)
    : start(s), end(e), direction(mw_vector::unit(e - s)) {}

void PktLine::reverse() {
  const mw_vector t = start;
  start = end;
  end = t;
  direction = mw_vector::unit(end - start);
}

// Side 1 moves the line to the right of its travel, side 2 to the left. For direction (1, 0) and
// side 1 the normal is (0, -1), so d = 2 takes a line on y = 0 to y = -2. Any other side, or a
// line whose ends coincide, gives null.
PktCurve* PktLine::offset(double d, int side) const {
  mw_vector normal;
  if (side == 1)
    normal = mw_vector::unit(direction.y, -direction.x, direction.z);
  else if (side == 2)
    normal = mw_vector::unit(-direction.y, direction.x, direction.z);
  else
    return nullptr;
  const mw_vector s = start + normal * d;
  const mw_vector e = end + normal * d;
  if (mw_vector::equals(s, e)) return nullptr;
  return new PktLine(s, e);
}

mw_vector PktLine::point_with_tangent(const mw_vector&) const { return start; }

mw_vector PktLine::tangent_at(const mw_vector&) const { return direction; }

mw_vector PktLine::point_at(double t) const {
  // A parameter further outside 0..1 than the tolerance yields the origin, which a caller cannot
  // tell from a real point there.
  if (t < -pkt_point_tol || t > 1 + pkt_point_tol) return {0, 0, 0};
  const mw_vector p = start * (1 - t) + end * t;
  return {p.x, p.y, 0.0};
}

void PktLine::geometry(mw_vector* s, mw_vector* e, mw_vector*, double*, int*) const {
  *s = start;
  *e = end;
}

mw_box PktLine::box() const {
  return mw_box(mw_interval(start.x, end.x), mw_interval(start.y, end.y));
}

int PktLine::intersect(const PktCurve& other) const { return pkt_intersect_curves(*this, other); }

void PktLine::set_z(double z) {
  start.z = z;
  end.z = z;
}

double PktLine::length() const { return (end - start).length(); }

PktCurve* pkt_copy_curve(const PktCurve& c) {
  mw_vector s, e, centre;
  double r = 0.0;
  int dir = 0;
  c.geometry(&s, &e, &centre, &r, &dir);
  switch (c.kind()) {
    case 0:
      return new PktLine(s, e);
    case 1:
      return new PktArc(s, e, centre, dir);
    default:
      return new PktCircle(centre, r, dir);
  }
}
