/*
 * Vector helpers for polylines and mesh corners: the turn functions compare the unit directions of
 * two neighbouring segments, while the distance and foot functions work on the points themselves.
 * Nothing is stored between calls.
 */
#include "engine/rough/rest_geometry.hpp"

#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"

namespace {

kez_unit_vector unit_between(const fm_position& from, const fm_position& to) {
  return kez_unit_vector(to.x - from.x, to.y - from.y, to.z - from.z);
}

kez_unit_vector unit_between_xy(const fm_position& from, const fm_position& to) {
  return kez_unit_vector(to.x - from.x, to.y - from.y, 0.0);
}

double dot(const kez_unit_vector& a, const kez_unit_vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

PEDGE* common_edge(const PVERTEX* a, const PVERTEX* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  for (int i = 0; i < a->edge_count; ++i) {
    PEDGE* e = a->edges[i];
    for (int j = 0; j < b->edge_count; ++j)
      if (b->edges[j] == e) return e;
  }
  return nullptr;
}

double turn_cosine(const fm_position& a, const fm_position& b, const fm_position& c) {
  return dot(unit_between(a, b), unit_between(b, c));
}

kez_vector divide_vector(const kez_vector& v, double d) {
  if (d == 0.0) return kez_vector();
  return kez_vector(v.x / d, v.y / d, v.z / d);
}

double signed_turn(const fm_position& a, const fm_position& b, const fm_position& c) {
  const kez_unit_vector u = unit_between(a, b);
  const kez_unit_vector v = unit_between(b, c);
  const kez_vector x = cross_product(u.vector(), v.vector());
  const double size = x.length();
  // The tested value is the z part of u x (u x v), positive when v bends down from u. Going along
  // +x and then straight up gives -1; a turn within the horizontal plane gives 0 here and so takes
  // the negative sign too.
  return u.x * x.y - u.y * x.x > 0.0 ? size : -size;
}

double distance_xy_squared(const fm_position& a, const fm_position& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

double distance_xy(const fm_position& a, const fm_position& b) { return std::sqrt(distance_xy_squared(a, b)); }

fm_position project_on_segment(const fm_position& a, const fm_position& b, const fm_position& p) {
  const kez_vector ab(a, b);
  const double length = ab.length();
  if (length < kez_zero_length) return a;
  const kez_unit_vector u(ab);
  // u has length 1, so t is a length along the segment: a (0,0,0), b (10,0,0) and p (3,4,0) give t
  // = 3 and the foot (3,0,0).
  const double t = dot_product(kez_vector(a, p), u.vector());
  if (t <= kez_parameter_tolerance) return a;
  if (t >= length) return b;
  return fm_position(a.x + t * u.x, a.y + t * u.y, a.z + t * u.z);
}

int keeps_direction(const fm_position& a, const fm_position& b, const fm_position& c) {
  // Both directions point away from b, so straight on gives -1 and passes, a right angle gives 0
  // and passes, and a full fold back gives 1 and fails.
  return dot(unit_between_xy(b, a), unit_between_xy(b, c)) < kez_zero_product ? 1 : 0;
}
