#pragma once
// The section of the faceted model with a horizontal plane, as closed and open profiles.
//
// The section is built bottom-up: every facet that straddles the plane is cut and the cut traced
// from facet to facet into clusters; clusters whose ends meet within 0.0001 are chained; chains
// whose ends lie within 0.11 are joined, chains that come back near their start are closed, and
// each becomes a profile; on a model with a free rim, open profiles that run from rim to rim are
// closed along the stretches of the rim above the plane (section_rim.hpp); the open profiles left
// are then joined nearest end first while the gap is below one grid cell, and closed when they
// come back within one cell of their start.
//
// With facet normals pointing out of the material, a closed profile runs counter-clockwise seen
// from above and has side 1 where it bounds empty space, 0 where it encloses material. The slice
// marks (section_marks.hpp) are clear before and after every slice; one slice or cutter facet walk
// runs at a time.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/infinite_plane.hpp"

// Appends the closed section profiles to closed and the open ones to open (new kez_profiles that
// belong to the caller; neither list is cleared first). Without a grid, writes
// "\n Body not initialised " on the standard output and changes nothing. The plane is horizontal
// through plane.point (normal (0, 0, 1)).
void slice_model_at_z(fm_grid* grid, const infinite_plane& plane, MCX_Lin_List* closed, MCX_Lin_List* open);

// Every cell of the grid, column by column (i outer, j inner): a new list of fm_cell pointers.
MCX_Lin_List* grid_cell_list(fm_grid* grid);
