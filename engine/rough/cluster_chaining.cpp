#include "engine/rough/cluster_chaining.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"

namespace {

enum class join_kind { none, after, after_reversed, before, before_reversed };

join_kind how_to_join(const fm_position& first, const fm_position& last, const cluster* d, double tolerance) {
  const fm_position h = *d->first(), l = *d->last();
  if (fm_position::distance(last, h) <= tolerance) return join_kind::after;
  if (fm_position::distance(last, l) <= tolerance) return join_kind::after_reversed;
  if (fm_position::distance(first, l) < tolerance) return join_kind::before;
  if (fm_position::distance(first, h) < tolerance) return join_kind::before_reversed;
  return join_kind::none;
}

void drop_last_point(cluster* chain) { delete static_cast<fm_position*>(lin_pop(chain->points)); }

void drop_first_point(cluster* chain) {
  delete chain->first();
  lin_remove_at(chain->points, 0);
}

// The chain becomes d's points followed by its own.
void prepend(cluster* chain, const cluster* d) {
  auto* joined = new MCX_Lin_List();
  lin_append_all(joined, d->points);
  lin_append_all(joined, chain->points);
  lin_destroy(chain->points);
  chain->points = joined;
}

void join(cluster* chain, cluster* d, join_kind kind) {
  switch (kind) {
    case join_kind::after:
      drop_last_point(chain);
      cluster_append_all(chain, d);
      chain->end_facet = d->end_facet;
      break;
    case join_kind::after_reversed:
      cluster_reverse(d);
      drop_last_point(chain);
      cluster_append_all(chain, d);
      chain->end_facet = d->start_facet;
      break;
    case join_kind::before:
      drop_first_point(chain);
      prepend(chain, d);
      chain->start_facet = d->start_facet;
      chain->side = d->side;
      break;
    case join_kind::before_reversed:
      cluster_reverse(d);
      drop_first_point(chain);
      prepend(chain, d);
      chain->start_facet = d->end_facet;
      break;
    case join_kind::none:
      break;
  }
}

// One pass: joins the first cluster of the list that meets an end of the chain. False when none
// does.
bool join_one(cluster* chain, MCX_Lin_List* clusters, double tolerance) {
  const fm_position first = *chain->first(), last = *chain->last();
  for (int i = 0; i < clusters->count; ++i) {
    auto* d = static_cast<cluster*>(lin_item_at(clusters, i));
    if (d->count() == 0) continue;
    const join_kind kind = how_to_join(first, last, d, tolerance);
    if (kind == join_kind::none) continue;
    join(chain, d, kind);
    lin_remove_at(clusters, i);
    cluster_release(d);
    return true;
  }
  return false;
}

bool apart(const fm_position& a, const fm_position& b) {
  return std::fabs(a.x - b.x) >= kez_coordinate_tolerance || std::fabs(a.y - b.y) >= kez_coordinate_tolerance ||
         std::fabs(a.z - b.z) >= kez_coordinate_tolerance;
}

}  // namespace

int chain_clusters(MCX_Lin_List* clusters, double tolerance, cluster** chain) {
  if (clusters->count == 0) return 0;
  auto* taken = static_cast<cluster*>(lin_item_at(clusters, 0));
  lin_remove_at(clusters, 0);
  auto* c = new cluster();
  cluster_append_all(c, taken);
  c->start_facet = taken->start_facet;
  c->end_facet = taken->end_facet;
  c->side = taken->side;
  cluster_release(taken);
  *chain = c;
  if (c->count() < 2) return 0;
  // A pass that joins nothing leaves the chain as it was, so the later passes would join nothing.
  const int passes = clusters->count;
  for (int pass = 0; pass < passes && join_one(c, clusters, tolerance); ++pass) {
  }
  cluster_clean_points(c);
  return 1;
}

kez_profile* chain_to_profile(const cluster* chain, const kez_unit_vector& normal) {
  if (chain->count() < 2) return nullptr;
  auto* profile = new kez_profile();
  // Each point is compared with the last one taken, not with its predecessor, so that a run of
  // steps each below the coordinate tolerance cannot leave a start that misses the tail.
  fm_position kept = *chain->first();
  for (int i = 1; i < chain->count(); ++i) {
    const fm_position p = *chain->point_at(i);
    if (!apart(kept, p)) continue;
    profile->add_segment(kept, p);
    kept = p;
  }
  profile->side = dot_product(normal.vector(), chain->side) < 0.0 ? 1 : 0;
  if (profile->count < 2) {
    delete profile;
    return nullptr;
  }
  if (profile->needs_reversal(normal.vector())) {
    profile->reverse();
    profile->side = 1 - profile->side;
  }
  return profile;
}
