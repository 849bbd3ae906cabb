#pragma once
// The last stage of a slice: open section profiles whose ends lie within one grid cell are joined
// nearest end first, and profiles that come back near their start are closed.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"

// Closed profiles of the list go to closed. Each open one in turn (list order) takes the later
// open profile with the end nearest to its last point while that gap is below the cell size:
// reversed when its last point is the nearer end, the overshoot trimmed off, bridged by a
// straight piece and appended (the taken profile is deleted). Then every profile whose last point
// lies within one cell of its first or second point is closed (close_chain) and goes to closed;
// the rest go to open. The list itself is left empty.
void join_open_chains(MCX_Lin_List* open_profiles, const fm_grid* grid, MCX_Lin_List* closed, MCX_Lin_List* open);

// Drops a's last points while a has run past b's first point: while the last segment q-r of a
// gives u . w < 0 and v . w < 0, with u = unit(b0 - b1), w = unit(r - b0), v = unit(q - r). The
// first point of a stays.
void trim_chain_overlap(kez_profile* a, const kez_profile* b);

// With three points or more, adds a's first point at its end.
void close_chain(kez_profile* a);
