/*
 * Handles a full circle as a curve without stored ends: geometry makes them up from centre and
 * radius when asked. Tangent questions go to the radial helpers shared with arcs.
 */
#include <cmath>

#include "pocket/pkt_curve.hpp"
#include "pocket/pkt_intersect.hpp"

PKT_POOL_DEFINE(PktCircle)

PktCircle::PktCircle(const mw_vector& c, double r, int dir)
    : centre(c), radius(r), direction(static_cast<std::int8_t>(dir)) {}

void PktCircle::reverse() { direction = direction == 1 ? 2 : 1; }

PktCurve* PktCircle::offset(double d, int side) const {
  double r = 0.0;
  if ((direction == 1 && side == 1) || (direction == 2 && side == 2))
    r = radius - d;
  else if ((direction == 1 && side == 2) || (direction == 2 && side == 1))
    r = radius + d;
  // A side other than 1 or 2 leaves r at zero and ends here too. So does an inward distance that
  // reaches the centre: radius 5 with distance 7 gives -2 and null, where an arc would swap its
  // ends across.
  if (r < pkt_point_tol) return nullptr;
  return new PktCircle(centre, r, direction);
}

mw_vector PktCircle::point_with_tangent(const mw_vector& v) const {
  return radial_point_with_tangent(centre, radius, direction, v);
}

mw_vector PktCircle::tangent_at(const mw_vector& p) const {
  return radial_tangent_at(centre, direction, p);
}

// Here t is an angle in radians, not the 0 to 1 fraction that an arc takes.
mw_vector PktCircle::point_at(double t) const {
  return {centre.x + radius * std::cos(t), centre.y + radius * std::sin(t), 0.0};
}

void PktCircle::geometry(mw_vector* s, mw_vector* e, mw_vector* c, double* r, int* dir) const {
  const mw_vector p(centre.x + radius, centre.y, centre.z);
  *s = p;
  *e = p;
  *c = centre;
  *r = radius;
  *dir = direction;
}

mw_box PktCircle::box() const {
  return mw_box(mw_interval(centre.x - radius, centre.x + radius),
                mw_interval(centre.y - radius, centre.y + radius));
}

int PktCircle::intersect(const PktCurve& other) const {
  return pkt_intersect_curves(*this, other);
}

void PktCircle::set_z(double z) { centre.z = z; }

double PktCircle::length() const { return pkt_two_pi * radius; }
