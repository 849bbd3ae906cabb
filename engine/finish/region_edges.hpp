#pragma once
// The edge test a plane contact's region code calls for, as the drop and push tests of the
// flat, ball and bull-nose cutters (and the taper's push) take it. Beyond one edge the contact
// is that edge's; beyond two, the contact is the pair test's on the two edges at that corner.
#include "engine/core/faceted_model.hpp"

// Region codes 4, 2, 1 (beyond edge 1, 2, 3) give edge_test(edge, facet) on facet->edge[0],
// [1], [2]; codes 5, 6, 3 (the corners at c1, c2, c3) give pair_test(first, second, facet) on
// edges (3, 1), (1, 2), (2, 3). 0 for any other code: 0 itself is the plane's own contact,
// which the caller takes.
template <class edge_test, class pair_test>
int edge_contact_by_region(int code, PFACET* facet, edge_test&& edge, pair_test&& pair) {
  PEDGE* const* e = facet->edge;
  switch (code) {
    case 1: return edge(e[2], facet);
    case 2: return edge(e[1], facet);
    case 4: return edge(e[0], facet);
    case 3: return pair(e[1], e[2], facet);
    case 5: return pair(e[2], e[0], facet);
    case 6: return pair(e[0], e[1], facet);
    default: return 0;
  }
}
