#pragma once
// The vertex walk the cutters' drop and push passes share: each vertex is tested once per pass,
// however many of the gathered facets hold it. The pass's marks are cleared by the cutter.
#include "engine/core/faceted_model.hpp"
#include "engine/finish/tool.hpp"
#include "engine/finish/winding_vertex.hpp"

// The facet's vertices (one per edge, in winding order) not yet marked are marked, listed as
// marked by the cutter and handed to visit(vertex) in turn.
template <class vertex_visit>
void visit_unmarked_vertices(tool& cutter, PFACET* facet, vertex_visit&& visit) {
  for (const PEDGE* edge : facet->edge) {
    PVERTEX* v = winding_vertex(facet, edge);
    if (cutter.take_vertex(v)) visit(v);
  }
}
