#pragma once
#include "engine/core/faceted_model.hpp"

// The vertex at which the facet enters the edge: its first vertex on side A, else its second.
inline PVERTEX* winding_vertex(const PFACET* facet, const PEDGE* edge) {
  return edge->side_a == facet ? edge->first : edge->second;
}
