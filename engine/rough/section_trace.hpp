#pragma once
// Tracing the section of the faceted model with a plane from facet to facet across shared edges.
// Every facet entered gets the seen mark and every edge cut the cut mark (section_marks.hpp), so
// that within one slice no facet is traced twice and no edge is cut twice.
#include "engine/core/faceted_model.hpp"
#include "engine/core/infinite_plane.hpp"
#include "engine/rough/cluster.hpp"

// 1 when the plane cuts the edge (then the edge is marked cut and the cut point goes to out); 0
// for an edge already cut or not crossed. A corner on the plane (within 1e-6) counts as lying
// below it: an edge is cut at a corner on the plane only when it runs up from there.
int edge_plane_crossing(const infinite_plane& plane, PEDGE* edge, fm_position& out);

// Starts a cluster at an unseen facet: marks it seen and appends the cut points of two of its
// edges (edge a: the third, else the first; edge b: the first or second after the third, else the
// second). 1 with both; 0 for a seen facet or fewer than two cuts (a single cut point may have been
// appended).
int section_trace(PFACET* facet, const infinite_plane& plane, cluster* c, PEDGE** edge_a, PEDGE** edge_b);

// Walks on from a facet: marks it seen, appends the cut point of its first cut edge and moves to
// the facet across that edge, until a facet has no edge left to cut or the edge has no facet on
// its other side. *last is the last facet in which a cut was found (unchanged when none was).
void trace_from_facet(PFACET* facet, const infinite_plane& plane, cluster* c, PFACET** last);

// Extends a cluster started at seed across edge b (then *traced = 1), reverses it, and extends
// it across edge a; sets the start and end facets. The points then run from the far end of the
// edge-b side, through the seed's two points (b first), to the far end of the edge-a side.
void cluster_grow(PEDGE* edge_a, PEDGE* edge_b, PFACET* seed, const infinite_plane& plane, cluster* c,
                  int* traced);
