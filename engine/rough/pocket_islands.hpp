#pragma once
// Handing a pocket's islands to the 2D pocketing library, and the small contour tests of level
// clearing. The pocket is the process-wide current_pocket (roughing_state.hpp); its children are
// its islands, each with its cutter-centre contours as owned sub-profiles.
#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"

// Moves each island of the list from index `from` on whose XY box overlaps the contour's and whose
// first node lies inside the contour (ray along +x) to out, in order. 1 when one was moved; 0 also
// for a start index outside the list.
int select_islands_inside(kez_profile* contour, MCX_Lin_List* islands, int from, MCX_Lin_List* out);

// 1 when the contour's first, second, last or second-last node lies on the boundary.
int contour_end_touches(const kez_wire* contour, const kez_wire* boundary);

// *count = the number of islands of the current pocket (0 without one). Always 1.
short island_count(int* count);

// Entry i of the list: 0 when there is none or it is marked entered (excluded). With use_sub the
// profile is its first cutter-centre contour (0 when it has none). Else 1 and the profile in *out.
short island_profile_at(MCX_Lin_List* list, int i, short use_sub, kez_profile** out);

// Feeds the contour to the pocketing library as island chain `id` at the height of the current
// pocket's first node: one line per segment. 1; 0 (nothing fed) without a contour or a current
// pocket.
int feed_island_chain(int id, const kez_wire* contour);
