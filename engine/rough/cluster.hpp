#pragma once
// A piece of a model section: the points cut by a z plane, traced from facet to facet, and what
// the slicing needs to chain pieces and tell material from empty space. Chains made by joining
// clusters are clusters too.
#include "engine/core/engine_list.hpp"
#include "engine/core/named_pool.hpp"
#include "engine/core/position.hpp"

class PFACET;

struct cluster {
  MCX_Lin_List* points;   // fm_position, owned, in order along the section
  kez_vector side;        // unit (or zero): start facet normal x first direction
  PFACET* start_facet;    // holds the first segment
  PFACET* end_facet;      // holds the last segment

  // Pool memory comes uncleared: every field is set here.
  cluster();
  cluster(const cluster&) = delete;
  cluster& operator=(const cluster&) = delete;

  int count() const { return points->count; }
  fm_position* point_at(int i) const { return static_cast<fm_position*>(lin_item_at(points, i)); }
  fm_position* first() const { return point_at(0); }
  fm_position* last() const { return point_at(points->count - 1); }
  KEZ_POOLED(cluster)
};

// Appends a new copy of p.
void cluster_append_copy(cluster* c, const fm_position& p);
// Appends the point records of other (they now belong to c; other still lists them).
void cluster_append_all(cluster* c, const cluster* other);
// Frees the point list and the record, not the points (they have moved elsewhere).
void cluster_release(cluster* c);
// Frees the points; the cluster stays, empty.
void cluster_free_points(cluster* c);
// Frees the points, the list and the record.
void cluster_destroy(cluster* c);
// Reverses the order of the points.
void cluster_reverse(cluster* c);

// Only for a cluster whose trace went one way from its seed, so that its first two points are the
// seed facet's: with three points or more, swaps them when the third point (the fourth when the
// third lies on the first) is nearer to the first than to the second.
void cluster_fix_start(cluster* c);
// side = unit(start facet normal x (p - p0)), p the first point apart from p0 by 1e-6 in some
// coordinate (else the last point).
void cluster_side_vector(cluster* c);
// With more than two points: drops points within 1e-6 of their predecessor, then middle points
// whose |(P1 - P0) x (P2 - P0)| is 1e-6 or less.
void cluster_clean_points(cluster* c);
// With four points or more: closes the chain (a copy of its first point appended) when its end
// facet lies within two facet steps of its start facet, or when its ends are nearer than the XY
// box diagonal of both of those facets.
void cluster_close_near_start(cluster* c);
