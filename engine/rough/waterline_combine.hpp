#pragma once
// Combining the outer and island passes of one contour of a waterline level: island passes that
// overlap become their union, and every outer pass loses what the island passes overlapping it
// cover. Profiles are kez_profile items at the level's height; every list is the caller's, and
// a profile taken into a result is moved there or deleted once used.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"

// Leaves outer_passes and island_passes empty; the outer passes that result are appended to
// outers, the island passes to islands.
void combine_level_contours(fm_grid* grid, double z, MCX_Lin_List* outer_passes, MCX_Lin_List* island_passes,
                            MCX_Lin_List* outers, MCX_Lin_List* islands);
// The islands whose boxes overlap another's are replaced by their unions; the others stay.
void unite_level_islands(fm_grid* grid, double z, MCX_Lin_List* islands);
// Each outer pass taken from outer_passes is clipped by the island passes whose boxes overlap
// its own; its pieces go to outers. An island pass inside an outer stays an island; one that
// overlaps it is used up. The island passes left at the end go to islands.
void clip_level_outers(fm_grid* grid, double z, MCX_Lin_List* outer_passes, MCX_Lin_List* island_passes,
                       MCX_Lin_List* outers, MCX_Lin_List* islands);
