/*
 * Finds where a ray meets the segments of a wire, keeps the hits in a doubly linked record, and
 * sorts hit pointers held in a separate list. kez_hit::compute classifies each segment, turns
 * crossings and collinear ends into ray parameters, and lets add store those that is_new_parameter
 * accepts. The record owns its hits until take_all passes them to the caller, and each hit owns
 * its copied edge.
 */
#include "engine/core/line_hits.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/tolerances.hpp"
#include "engine/core/wire.hpp"

Hit::Hit(double parameter, const fm_position& a, const fm_position& b)
    : t(parameter), edge(new PEDGE2(new PVERTEX(a, -1), new PVERTEX(b, -1))) {}

Hit::~Hit() { delete edge; }

Hit* Hit::from_edge(double parameter, const kez_edge_base& e) {
  return new Hit(parameter, e.first->point(), e.second->point());
}

void kez_hit::add(double t, const fm_position& a, const fm_position& b) {
  auto* hit = new Hit(t, a, b);
  hit->prev = last;
  if (last != nullptr) last->next = hit;
  else first = hit;
  last = cursor = hit;
  ++count;
}

// Scans the hits stored so far. A ray through a node shared by two segments yields the same
// parameter twice, and the hit of the earlier segment is kept.
int kez_hit::is_new_parameter(double t) const {
  for (const Hit* h = first; h != nullptr; h = h->next)
    if (std::fabs(h->t - t) < kez_parameter_tolerance) return 0;
  return 1;
}

void kez_hit::clear() {
  for (Hit* h = first; h != nullptr;) {
    Hit* following = h->next;
    delete h;
    h = following;
  }
  first = last = cursor = nullptr;
  count = 0;
}

Hit* kez_hit::take_all() {
  Hit* all = first;
  first = last = cursor = nullptr;
  count = 0;
  return all;
}

int kez_hit::classify_segment(const fm_ray& ray, const fm_position& a, const fm_straight& segment) {
  if (cross_product(ray.direction, segment.direction).length() >= kez_zero_product) return kez_segment_crossing;
  // The part of a - origin across the ray's direction.
  const kez_vector w(ray.origin, a);
  const double d2 = dot_product(ray.direction, ray.direction);
  // The guard leaves a zero direction with along = 0, so the offset from the origin is then
  // measured whole.
  const double along = d2 > 0.0 ? dot_product(w, ray.direction) / d2 : 0.0;
  const kez_vector across(w.x - along * ray.direction.x, w.y - along * ray.direction.y, w.z - along * ray.direction.z);
  return across.length() < kez_zero_product ? kez_segment_collinear : kez_segment_apart;
}

void kez_hit::compute(const fm_ray& ray, const kez_wire& wire) {
  if (wire.head == nullptr) return;
  const fm_straight ray_line = fm_straight::from_point_dir(ray.direction, ray.origin);
  const double z0 = wire.head->z;
  auto try_add = [&](double t, const fm_position& a, const fm_position& b) {
    if (t >= 0.0 && is_new_parameter(t)) add(t, a, b);
  };
  for (const kez_coords* n = wire.head; n != nullptr && n->next != nullptr; n = n->next) {
    const fm_position a = n->point(), b = n->next->point();
    const fm_straight segment = fm_straight::from_points(a, b);
    switch (classify_segment(ray, a, segment)) {
      case kez_segment_crossing: {
        fm_position x;
        if (!fm_straight::intersect_xy(ray_line, segment, x)) break;
        // The intersection is solved in plan only, so x needs a height before the test against the
        // segment in space.
        x.z = z0;
        if (!point_on_segment(x, a, b)) break;
        // From origin (0, 0, 0) along (1, 0, 0), a crossing at x = 5 gives t = 5, while one at x =
        // -5 gives t = -5 and try_add drops it.
        try_add(dot_product(ray.direction, kez_vector(ray.origin, x)), a, b);
        break;
      }
      case kez_segment_collinear:
        try_add(dot_product(ray.direction, kez_vector(ray.origin, a)), a, b);
        try_add(dot_product(ray.direction, kez_vector(ray.origin, b)), a, b);
        break;
      default:
        break;
    }
  }
}

void sort_hits_by_parameter(MCX_Lin_List* list, int ascending) {
  if (list == nullptr) return;
  // Growable scratch: a ray across a wavy contour can meet it any number of times.
  std::vector<Hit*> hits;
  hits.reserve(static_cast<std::size_t>(list->count));
  while (list->count > 0) hits.push_back(static_cast<Hit*>(lin_pop(list)));
  if (ascending == 1)
    std::stable_sort(hits.begin(), hits.end(), [](const Hit* a, const Hit* b) { return a->t < b->t; });
  else
    std::stable_sort(hits.begin(), hits.end(), [](const Hit* a, const Hit* b) { return a->t > b->t; });
  // Only the list nodes are rebuilt; the prev and next links inside the hits keep their old order.
  for (Hit* h : hits) lin_append(list, h);
}
