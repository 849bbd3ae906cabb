#pragma once
// The entry contours that spiral clearing leaves on a pocket: copies of the first contours of its
// regions that need a drilled entry, read back for the final drill points at the end of the run
// (level_stack.hpp). An entry contour of the level above whose area the pocket below starts in is
// marked entered, so that only the deeper drill point is kept.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

// For each region of the list (kez_toolpath_region items) whose first contour is not marked
// entered: add_pocket_entry with that contour.
void register_pocket_entries(kez_profile* pocket, MCX_Lin_List* regions);

// Appends a copy of the contour to the pocket's entry list. Then, with s the contour's first point
// at the height of the first point of the pocket's source (the pocket of the level above): the
// first entry contour of the source not marked entered that holds s inside (ray along +x), has it
// as a vertex, or has it on a segment (it is inserted there) is marked entered. Nothing more
// without a source.
void add_pocket_entry(kez_profile* pocket, const kez_profile* contour);
