/*
 * Solves a ray against a plane by one division, and against a wire through a kez_hit query whose
 * linked hits move into a list sorted by parameter. Both wire functions share that step and
 * destroy the list at the end, while the Hit records they report outlive it and belong to the
 * caller.
 */
#include "engine/core/rays.hpp"

#include <cmath>

#include "engine/core/line_hits.hpp"
#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"

int fm_ray::hit_plane(const infinite_plane& plane, fm_position& out) const {
  const kez_vector n = plane.normal.vector();
  const double dn = dot_product(direction, n);
  if (std::fabs(dn) <= kez_zero_product) return 0;
  // The two offsets along n differ by the distance still to cover: with n (0,0,1), a plane at z
  // 10, an origin at z 4 and a direction z of 0.5, t is 6 / 0.5 = 12.
  const double t = (dot_product(n, kez_vector(fm_position(), plane.point)) - dot_product(n, kez_vector(fm_position(), origin))) / dn;
  if (t <= 0.0) return 0;
  out = point_at(t);
  return 1;
}

namespace {
// The hits of the ray on the wire as a list sorted by parameter; null when there are none.
MCX_Lin_List* sorted_hits(const fm_ray& ray, const kez_wire& wire, int ascending) {
  kez_hit hits(ray, wire);
  if (hits.count == 0) return nullptr;
  auto* list = new MCX_Lin_List();
  for (Hit* h = hits.take_all(); h != nullptr;) {
    Hit* following = h->next;
    // The successor is read first because clearing the links cuts h off from the rest.
    h->prev = h->next = nullptr;
    lin_append(list, h);
    h = following;
  }
  sort_hits_by_parameter(list, ascending);
  return list;
}
}  // namespace

int ray_hits(const fm_ray& ray, const kez_wire* wire, MCX_Lin_List* points, int ascending, Hit** first, Hit** last) {
  if (wire == nullptr) return 0;
  MCX_Lin_List* list = sorted_hits(ray, *wire, ascending);
  if (list == nullptr) return 0;
  const int n = list->count;
  for (int i = 0; i < n; ++i) {
    auto* h = static_cast<Hit*>(lin_item_at(list, i));
    if (points != nullptr) lin_append(points, new fm_position(ray.point_at(h->t)));
    if (i == 0) *first = h;
    if (i == n - 1) *last = h;
    // With one hit both pointers name the same Hit, so the caller must delete it only once.
    if (i != 0 && i != n - 1) delete h;
  }
  lin_destroy(list);
  return 1;
}

int ray_last_hit(const fm_ray& ray, const kez_wire* wire, fm_position& point, Hit** hit) {
  if (wire == nullptr) return 0;
  MCX_Lin_List* list = sorted_hits(ray, *wire, 1);
  if (list == nullptr) return 0;
  const int n = list->count;
  for (int i = 0; i < n; ++i) {
    auto* h = static_cast<Hit*>(lin_item_at(list, i));
    if (i == n - 1) {
      point = ray.point_at(h->t);
      *hit = h;
    } else {
      delete h;
    }
  }
  lin_destroy(list);
  return 1;
}
