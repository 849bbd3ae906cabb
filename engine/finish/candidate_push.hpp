#pragma once
// The push over the gathered candidate lists that the bull and taper cutters share. The cutter
// class supplies its vertex, facet and edge tests (each sets the candidate depth, a push distance,
// and the contact point); these loops keep the nearest push and the list of contacts met.
#include "engine/core/faceted_model.hpp"
#include "engine/finish/tool.hpp"
#include "engine/finish/winding_vertex.hpp"

// An improvement of the push (0 < candidate < best depth) becomes the best and joins the contact
// points; 1 when it did.
inline int record_push(tool& cutter, PFACET* facet) {
  if (!(cutter.candidate_depth > 0.0 && cutter.candidate_depth < cutter.best_depth)) return 0;
  cutter.best_depth = cutter.candidate_depth;
  cutter.contact_point = cutter.candidate_contact_point;
  cutter.contact_points.append(new kez_contact_pt(cutter.candidate_depth, cutter.contact_point),
                               1000);
  cutter.contact_facet = facet;
  return 1;
}

// The unmarked vertices of list A's facets are marked, each pushed with vertex_push(vertex) and
// recorded; 1 when one improved the push.
template <class vertex_test>
int push_vertex_contacts_of_list_a(tool& cutter, vertex_test&& vertex_push) {
  int result = 0;
  for (int i = 0; i < cutter.list_a.count; ++i) {
    PFACET* f = cutter.list_a.items[i];
    for (const PEDGE* edge : f->edge) {
      PVERTEX* v = winding_vertex(f, edge);
      if ((v->flags & 1u) != 0) continue;
      v->flags |= 1u;
      cutter.add_marked_vertex(v);
      if (vertex_push(v) != 0 && record_push(cutter, f) != 0) result = 1;
    }
  }
  return result;
}

// Every facet pushed with facet_push(facet) and recorded; 1 when one improved the push.
template <class facet_test>
int push_facet_list(tool& cutter, int count, PFACET** facets, facet_test&& facet_push) {
  int result = 0;
  for (int i = 0; i < count; ++i)
    if (facet_push(facets[i]) != 0 && record_push(cutter, facets[i]) != 0) result = 1;
  return result;
}

// Vertex and edge marks cleared: with list A, its vertices (vertex_pass()) and then its facets
// (facet_list_pass(count, facets)); else list B's facets; both lists then retire. 1 when any
// improved the push.
template <class vertex_pass, class facet_list_pass>
int push_on_candidate_lists(tool& cutter, vertex_pass&& vertices, facet_list_pass&& facet_list) {
  cutter.reset_vertex_marks();
  cutter.clear_edge_marks();
  int result = 0;
  if (cutter.list_a.count > 0) {
    if (vertices() != 0) result = 1;
    if (facet_list(cutter.list_a.count, cutter.list_a.items) != 0) result = 1;
  } else if (cutter.list_b.count > 0) {
    result = facet_list(cutter.list_b.count, cutter.list_b.items);
  }
  cutter.retire_candidates();
  return result;
}

// Both edges pushed with edge_push(edge, facet); the nearer hit stands as the candidate (the
// second edge keeps a tie). 0 when neither edge was hit.
template <class edge_test>
int nearer_edge_of_pair(tool& cutter, PEDGE* first_edge, PEDGE* second_edge, PFACET* facet,
                        edge_test&& edge_push) {
  const int first_hit = edge_push(first_edge, facet);
  const double first_distance = cutter.candidate_depth;
  const fm_position first_point = cutter.candidate_contact_point;
  const int second_hit = edge_push(second_edge, facet);
  if (first_hit == 0 && second_hit == 0) return 0;
  if (first_hit != 0 && (second_hit == 0 || first_distance < cutter.candidate_depth)) {
    cutter.candidate_depth = first_distance;
    cutter.candidate_contact_point = first_point;
  }
  return 1;
}
