#pragma once
// Tests of points against facets and edges, shared by the cutters: PFACET::classify_point_xy,
// PFACET::classify_point_along, PFACET::box_diagonal_xy, fm_position::within_edge_extent_xy and
// fm_position::within_edge_extent are declared with their records; this adds the free-standing
// edge maker.
#include "engine/core/faceted_model.hpp"

// A PEDGE2 between two new vertices (x1, y1, 0) and (x2, y2, 0): use count 0 and index -1; they
// are not listed in model_vertex_list and their edge arrays stay empty. Destroying the edge frees
// both vertices.
PEDGE2* make_edge_xy(double x1, double y1, double x2, double y2);
