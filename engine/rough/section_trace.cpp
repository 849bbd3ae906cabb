/*
 * Follows the line in which a plane cuts a faceted model, hopping over shared edges from facet to
 * facet and collecting the cut points in a cluster. A seed facet must first give two cut edges
 * through section_trace; cluster_grow then walks away from it on both sides. Seen marks on facets
 * and cut marks on edges carry the state between calls and stop a walk from turning back.
 */
#include "engine/rough/section_trace.hpp"

#include <cmath>

#include "engine/core/tolerances.hpp"
#include "engine/rough/section_marks.hpp"

namespace {

double signed_height(const infinite_plane& plane, const fm_position& p) {
  return dot_product(kez_vector(plane.point, p), plane.normal.vector());
}

// A corner within the tolerance of the plane counts as lying below it.
constexpr double on_plane = kez_coordinate_tolerance;

bool straddles(double da, double db) {
  return !((da > on_plane && db > on_plane) || (da < on_plane && db < on_plane));
}

// The heights share out the length: with da = 3, db = -1 and an edge 8 long, the point lies 8 * 3
// / 4 = 6 from a. Both heights must not be zero.
fm_position between(const fm_position& a, const fm_position& b, double da, double db) {
  const double length = fm_position::distance(a, b);
  const kez_unit_vector u(kez_vector(a, b));
  const double s = length * std::fabs(da) / (std::fabs(da) + std::fabs(db));
  return {a.x + s * u.x, a.y + s * u.y, a.z + s * u.z};
}

PFACET* facet_across(const PFACET* facet, const PEDGE* edge) {
  return edge->side_a == facet ? edge->side_b : edge->side_a;
}

// Cuts the edge and appends the point; false when the plane does not cut it.
bool cut_into(const infinite_plane& plane, PEDGE* edge, cluster* c) {
  fm_position point;
  if (edge == nullptr || !edge_plane_crossing(plane, edge, point)) return false;
  cluster_append_copy(c, point);
  return true;
}

// The trace from the facet across an edge, when there is an unseen facet there; the last facet
// with a cut, or null.
PFACET* trace_across(PEDGE* edge, const PFACET* from, const infinite_plane& plane, cluster* c, bool* traced) {
  PFACET* next = facet_across(from, edge);
  // On a section that closes on itself the walk across edge b has already seen the facet beyond
  // edge a, so the second walk stops here.
  if (next == nullptr || facet_seen(next)) return nullptr;
  *traced = true;
  PFACET* last = nullptr;
  trace_from_facet(next, plane, c, &last);
  return last;
}

}  // namespace

int edge_plane_crossing(const infinite_plane& plane, PEDGE* edge, fm_position& out) {
  // Without this, trace_from_facet could leave a facet by the edge it came in through.
  if (edge_cut(edge)) return 0;
  const fm_position a = edge->first->point(), b = edge->second->point();
  const double da = signed_height(plane, a), db = signed_height(plane, b);
  if (!straddles(da, db)) return 0;
  if ((da > 0.0 && db < 0.0) || (da < 0.0 && db > 0.0)) {
    out = between(a, b, da, db);
  } else if (std::fabs(da) <= on_plane && db != 0.0) {
    // Heights 0 and 5 come here: no sign change to interpolate, so the corner is the cut point.
    // Heights 0 and -5 were turned away by straddles.
    out = a;
  } else if (std::fabs(db) <= on_plane && da != 0.0) {
    out = b;
  } else {
    return 0;
  }
  mark_edge_cut(edge);
  return 1;
}

int section_trace(PFACET* facet, const infinite_plane& plane, cluster* c, PEDGE** edge_a, PEDGE** edge_b) {
  if (facet_seen(facet)) return 0;
  mark_facet_seen(facet);
  PEDGE* const* e = facet->edge;
  if (cut_into(plane, e[2], c)) {
    *edge_a = e[2];
    if (cut_into(plane, e[0], c)) {
      *edge_b = e[0];
      return 1;
    }
    if (cut_into(plane, e[1], c)) {
      *edge_b = e[1];
      return 1;
    }
    // The cut mark on e[2] and its point in the cluster remain, so a 0 does not mean that nothing
    // changed.
    return 0;
  }
  if (!cut_into(plane, e[0], c)) return 0;
  *edge_a = e[0];
  if (!cut_into(plane, e[1], c)) return 0;
  *edge_b = e[1];
  return 1;
}

void trace_from_facet(PFACET* facet, const infinite_plane& plane, cluster* c, PFACET** last) {
  // Every pass cuts an edge not cut before, so the walk ends.
  while (facet != nullptr) {
    mark_facet_seen(facet);
    PEDGE* cut = nullptr;
    for (PEDGE* edge : facet->edge) {
      if (cut_into(plane, edge, c)) {
        cut = edge;
        break;
      }
    }
    if (cut == nullptr) return;
    *last = facet;
    facet = facet_across(facet, cut);
  }
}

void cluster_grow(PEDGE* edge_a, PEDGE* edge_b, PFACET* seed, const infinite_plane& plane, cluster* c,
                  int* traced) {
  bool across_b = false, across_a = false;
  PFACET* start = trace_across(edge_b, seed, plane, c, &across_b);
  if (across_b) *traced = 1;
  c->start_facet = start != nullptr ? start : seed;
  // The points so far are a, b, b1, b2. Reversed they run b2, b1, b, a, so the walk across edge a
  // can simply append.
  cluster_reverse(c);
  PFACET* end = trace_across(edge_a, seed, plane, c, &across_a);
  c->end_facet = end != nullptr ? end : seed;
}
