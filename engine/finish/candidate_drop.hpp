#pragma once
// The drop over the gathered candidate lists that the flat, bull and taper cutters share. The
// cutter class supplies its vertex and facet tests; these loops only keep the best contact.
// Depths are those below kez_clearance_z, so a smaller depth is a higher contact.
#include "engine/core/cutter_clearance_z.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/finish/snap_to_zero.hpp"
#include "engine/finish/tool.hpp"
#include "engine/finish/unmarked_vertices.hpp"

// How a facet contact at a depth equal to the best so far is taken.
enum class facet_tie { earlier_wins, later_wins };

// The candidate becomes the best contact: its depth, the contact height from it, its contact
// point and the given facet.
inline void accept_candidate(tool& cutter, PFACET* facet) {
  cutter.best_depth = cutter.candidate_depth;
  cutter.contact_height = kez_clearance_z - cutter.best_depth;
  cutter.contact_point = cutter.candidate_contact_point;
  cutter.contact_facet = facet;
}

// The facet's vertices not yet marked are marked; one standing above contact height - band for
// which vertex_test(vertex) answers 1 becomes the best contact, at the vertex itself, when its
// depth is not above the best (a later vertex wins a tie). 1 when one did.
template <class vertex_test>
int vertex_contacts_in_band(tool& cutter, PFACET* facet, double band, vertex_test&& test) {
  int result = 0;
  visit_unmarked_vertices(cutter, facet, [&](PVERTEX* v) {
    if (v->z > cutter.contact_height - band && test(v) != 0 &&
        cutter.best_depth >= cutter.candidate_depth) {
      cutter.candidate_contact_point.set(snap_to_zero(v->x), snap_to_zero(v->y),
                                         snap_to_zero(v->z));
      accept_candidate(cutter, facet);
      result = 1;
    }
  });
  return result;
}

// Every facet in turn that passed_over(facet) does not rule out: its vertices
// (vertex_contacts(facet)), then the facet itself (facet_contact(facet)), whose candidate becomes
// the best when its depth is below the best, or equal to it under facet_tie::later_wins. A facet
// passed over must be one none of whose tests (vertices, plane, edges) could give a contact
// taken, now or later in the pass. Its vertices are marked all the same, as the marks steer the
// gathering after the pass; its edges are not, and a later facet's tests of them find nothing.
// 1 when any contact was taken.
template <class vertex_pass, class facet_test, class facet_bound>
int drop_on_facet_list(tool& cutter, int count, PFACET** facets, facet_tie tie,
                       vertex_pass&& vertex_contacts, facet_test&& facet_contact,
                       facet_bound&& passed_over) {
  int result = 0;
  for (int i = 0; i < count; ++i) {
    PFACET* f = facets[i];
    if (passed_over(f)) {
      // Its vertices are marked all the same: the gathering after this pass skips marked ones.
      visit_unmarked_vertices(cutter, f, [](PVERTEX*) {});
      continue;
    }
    if (vertex_contacts(f) != 0) result = 1;
    // A contact counts when its depth is below the best (or equal to it).
    cutter.edge_floor = kez_clearance_z - cutter.best_depth;
    const int touches = facet_contact(f);
    cutter.edge_floor = -1e300;
    if (touches != 0 &&
        (cutter.best_depth > cutter.candidate_depth ||
         (tie == facet_tie::later_wins && cutter.best_depth == cutter.candidate_depth))) {
      accept_candidate(cutter, f);
      result = 1;
    }
  }
  return result;
}

// No facet is passed over.
inline bool test_every_facet(const PFACET*) { return false; }

// The whole drop: vertex and edge marks cleared, drop_on_facet_list runs on list A when it holds
// facets, else on list B, with the vertices in the band tested by vertex_test(vertex), the
// facets by facet_test(facet), and those passed_over(facet) rules out skipped; both lists then
// retire. 1 when any contact was taken.
template <class vertex_test, class facet_test, class facet_bound = decltype(&test_every_facet)>
int drop_on_candidate_lists(tool& cutter, double band, facet_tie tie, vertex_test&& vertex,
                            facet_test&& facet, facet_bound&& passed_over = test_every_facet) {
  auto list_drop = [&](int count, PFACET** facets) {
    return drop_on_facet_list(
        cutter, count, facets, tie,
        [&](PFACET* f) { return vertex_contacts_in_band(cutter, f, band, vertex); }, facet,
        passed_over);
  };
  cutter.reset_vertex_marks();
  cutter.clear_edge_marks();
  int result = 0;
  if (cutter.list_a.count > 0)
    result = list_drop(cutter.list_a.count, cutter.list_a.items);
  else if (cutter.list_b.count > 0)
    result = list_drop(cutter.list_b.count, cutter.list_b.items);
  cutter.retire_candidates();
  return result;
}
