#pragma once
// The push over the gathered candidate lists that the bull and taper cutters share. The cutter
// class supplies its vertex, facet and edge tests (each sets the candidate depth, a push distance,
// and the contact point); these loops keep the nearest push and the list of contacts met.
#include "engine/core/faceted_model.hpp"
#include "engine/finish/region_edges.hpp"
#include "engine/finish/tool.hpp"
#include "engine/finish/unmarked_vertices.hpp"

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
    visit_unmarked_vertices(cutter, f, [&](PVERTEX* v) {
      if (vertex_push(v) != 0 && record_push(cutter, f) != 0) result = 1;
    });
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

// The whole push: vertex and edge marks cleared; with list A, its vertices pushed with
// vertex_push(vertex) and then its facets with facet_push(facet); else list B's facets; both
// lists then retire. 1 when any improved the push.
template <class vertex_test, class facet_test>
int push_on_candidate_lists(tool& cutter, vertex_test&& vertex_push, facet_test&& facet_push) {
  cutter.reset_vertex_marks();
  cutter.clear_edge_marks();
  int result = 0;
  if (cutter.list_a.count > 0) {
    if (push_vertex_contacts_of_list_a(cutter, vertex_push) != 0) result = 1;
    if (push_facet_list(cutter, cutter.list_a.count, cutter.list_a.items, facet_push) != 0)
      result = 1;
  } else if (cutter.list_b.count > 0) {
    result = push_facet_list(cutter, cutter.list_b.count, cutter.list_b.items, facet_push);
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

// A facet's push contact by its plane contact's region code: the plane's own at 0, else the
// edge_push(edge, facet) of the edge the code names, or the nearer of the two at its corner.
template <class edge_test>
int push_facet_by_region(tool& cutter, int code, PFACET* facet, edge_test&& edge_push) {
  if (code == 0) return 1;
  return edge_contact_by_region(
      code, facet, edge_push, [&](PEDGE* first_edge, PEDGE* second_edge, PFACET* f) {
        return nearer_edge_of_pair(cutter, first_edge, second_edge, f, edge_push);
      });
}
