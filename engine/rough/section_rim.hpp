#pragma once
// Sections of a model with a free border: a surface mesh (a terrain, a part's top faces) whose
// edges at its rim have a facet on one side only. Read as the top of the material beneath it, the
// model's section at a level is bounded by the open section pieces that run from rim to rim and
// by the stretches of the rim above the level; without them that material would not be seen at
// all (open profiles are not used as regions) or, bridged across by the nearest-end joins, be cut
// straight through.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/infinite_plane.hpp"

// Closes the open section profiles of the horizontal plane that end on the model's rim: each
// closed profile runs along a stretch of the rim above the plane (its vertices dropped to the
// plane's z), on through the open profile that starts where the stretch goes below, to the next
// stretch, until it comes back to where it started. A rim loop that lies above the plane all
// round is a closed profile by itself. The profiles made are counter-clockwise seen from above
// with the side a solid's section would have (0 when the rim's facets face upwards: material
// inside) and go to closed; the open profiles used are deleted and leave open_profiles. Nothing
// changes on a model without a rim, nor where the pieces do not meet the rim end to end. Pieces
// from rim to rim that the slicing closed because their ends came near each other (across a
// corner of the rim; closed from index first_closed on) are taken as open pieces; those the walk
// does not use go back to closed as they were, at its end.
void close_sections_on_rim(const fm_grid* grid, const infinite_plane& plane, MCX_Lin_List* open_profiles,
                           MCX_Lin_List* closed, int first_closed);
