#pragma once
// Whether the cutter can enter the pockets of a level: it must stand at some spot inside the
// pocket without touching the model above the level.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"

class kez_profile_tree;
class tool;

// Sets the fit flag of every profile of the list in which the cutter can stand, and answers 1
// when at least one profile failed (a failing profile's flag is left as it was). The cutter
// stands at the profile's first node height plus the tip offset of the cutter made last and is
// tested by flat::clear_at_point (clear: nothing under it reaches 0.01 above): first at the
// centre of the profile's XY box, then, walking the profile counter-clockwise, beside the first
// segment and every k-th following one, k = max(1, (node count - 1) / 10) in integers, at the
// segment's middle moved 1.01 contact radii (tool::radius, the allowance included) to its
// left. Moves the cutter; the grid fields of the cutter must be set.
int mark_tool_fit(MCX_Lin_List* profiles, tool* cutter, fm_grid* grid);

// Tests the pocket levels of the tree (2, 4, ... with islands at the top, else 1, 3, ...). On a
// level where some pocket fails, each pocket not excluded yet loses its fit flag when it has one,
// and is otherwise excluded with everything nested in it. 1 when some level failed.
int filter_unfit_pockets(kez_profile_tree* tree, int island_at_top, tool* cutter, fm_grid* grid);
