#pragma once
// The first stage of a slice: every facet that straddles the plane seeds a traced cluster unless
// an earlier trace has already passed through it.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/infinite_plane.hpp"

// A new list of clusters, one per traced piece of the section, from the cells' facets in list
// order. Facets lying in the plane (both box heights within pln_tol of the plane's z) and
// facets that do not straddle it seed nothing; the scan of a cell resumes at the facet that
// seeded the last cluster. Clusters without points are dropped.
MCX_Lin_List* cluster_plane_cuts(fm_grid* grid, const infinite_plane& plane, MCX_Lin_List* cells);

// Clears the seen and cut marks of every facet of the cells (fm_cell items).
void cells_clear_marks(MCX_Lin_List* cells);
