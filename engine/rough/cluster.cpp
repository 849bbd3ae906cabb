/*
 * Keeps an ordered list of heap points with a start and an end facet, and tidies, orients and
 * closes that chain. Points appended as copies stay with the list until cluster_free_points
 * deletes them; cluster_release has no delete for them. The side vector and the closing need the
 * facets set beforehand, and the side keeps the point order of its call, so a later reversal
 * leaves it unchanged.
 */
#include "engine/rough/cluster.hpp"

#include <cmath>

#include "engine/core/faceted_model.hpp"
#include "engine/core/tolerances.hpp"

namespace {

// Differs by the coordinate tolerance or more in some coordinate.
bool apart(const fm_position& a, const fm_position& b) {
  return std::fabs(a.x - b.x) >= kez_coordinate_tolerance || std::fabs(a.y - b.y) >= kez_coordinate_tolerance ||
         std::fabs(a.z - b.z) >= kez_coordinate_tolerance;
}

void remove_point_at(cluster* c, int i) {
  delete c->point_at(i);
  lin_remove_at(c->points, i);
}

PFACET* facet_across(const PFACET* facet, const PEDGE* edge) {
  if (edge == nullptr) return nullptr;
  return edge->side_a == facet ? edge->side_b : edge->side_a;
}

// The facets across the edges of the facets across S's edges.
bool in_second_ring(const PFACET* s, const PFACET* e) {
  // The second step may cross back over the shared edge, so s itself counts as soon as it has one
  // neighbour.
  for (const PEDGE* edge : s->edge) {
    const PFACET* neighbour = facet_across(s, edge);
    if (neighbour == nullptr) continue;
    for (const PEDGE* outer : neighbour->edge)
      if (facet_across(neighbour, outer) == e) return true;
  }
  return false;
}

}  // namespace

cluster::cluster() : points(new MCX_Lin_List()), side(0.0, 0.0, 0.0), start_facet(nullptr), end_facet(nullptr) {}

void cluster_append_copy(cluster* c, const fm_position& p) { lin_append(c->points, new fm_position(p)); }

void cluster_append_all(cluster* c, const cluster* other) { lin_append_all(c->points, other->points); }

void cluster_release(cluster* c) {
  lin_destroy(c->points);
  delete c;
}

void cluster_free_points(cluster* c) {
  while (c->points->count > 0) delete static_cast<fm_position*>(lin_pop(c->points));
}

void cluster_destroy(cluster* c) {
  cluster_free_points(c);
  cluster_release(c);
}

void cluster_reverse(cluster* c) {
  // The list's own reversal flips only the logical order, which is all the slicing reads.
  lin_reverse(c->points);
}

void cluster_fix_start(cluster* c) {
  if (c->count() < 3) return;
  const fm_position p0 = *c->point_at(0), p1 = *c->point_at(1);
  fm_position p2 = *c->point_at(2);
  double a = fm_position::distance(p2, p0);
  // A third point lying on the first would make a zero and force the swap, so the fourth point
  // decides instead.
  if (c->count() > 3 && a < kez_zero_length) {
    p2 = *c->point_at(3);
    a = fm_position::distance(p2, p0);
  }
  const double b = fm_position::distance(p2, p1);
  // With x at 1, 0, 2 the distances are a = 1 and b = 2, so the swap gives 0, 1, 2.
  if (b > a) lin_swap(c->points, 0, 1);
}

void cluster_side_vector(cluster* c) {
  c->side = kez_vector(0.0, 0.0, 0.0);
  if (c->count() == 0 || c->start_facet == nullptr) return;
  const fm_position p0 = *c->first();
  fm_position p = *c->last();
  for (int i = 1; i < c->count(); ++i) {
    if (apart(*c->point_at(i), p0)) {
      p = *c->point_at(i);
      break;
    }
  }
  // A normal along +z and travel along +x give a side along +y, left of travel.
  const kez_unit_vector side(cross_product(c->start_facet->normal, kez_vector(p0, p)));
  c->side = side.vector();
}

void cluster_clean_points(cluster* c) {
  if (c->count() <= 2) return;
  for (int i = 1; i < c->count();) {
    if (fm_position::distance(*c->point_at(i), *c->point_at(i - 1)) <= kez_zero_length) {
      remove_point_at(c, i);
    } else {
      ++i;
    }
  }
  // After a removal i stays, so the same start is tested against the next pair: x = 0, 1, 2, 3 on
  // a line leaves 0 and 3.
  for (int i = 0; i + 2 < c->count();) {
    const fm_position p0 = *c->point_at(i), p1 = *c->point_at(i + 1), p2 = *c->point_at(i + 2);
    if (cross_product(kez_vector(p0, p1), kez_vector(p0, p2)).length() <= kez_zero_product) {
      remove_point_at(c, i + 1);
    } else {
      ++i;
    }
  }
}

void cluster_close_near_start(cluster* c) {
  if (c->count() < 4) return;
  const PFACET* s = c->start_facet;
  const PFACET* e = c->end_facet;
  if (s == nullptr || e == nullptr) return;
  const double gap = fm_position::distance(*c->first(), *c->last());
  // The gap must be below both diagonals: 0.5 closes against 0.8 and 0.6, but against 0.8 and 0.4
  // only the ring test can close it.
  if (in_second_ring(s, e) || (gap < e->box_diagonal_xy() && gap < s->box_diagonal_xy()))
    cluster_append_copy(c, *c->first());
}
