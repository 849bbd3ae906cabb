#pragma once
// What the spiral and zig-zag clearing of a roughing level share: the cutter-centre contours of a
// pocket level of the level's profile tree, the test that a pocket needs no cutting, and the
// release of the extra pockets that the island offsets made.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"

class kez_profile_tree;
class tool;

// Gives every pocket of the level list (tree level `tree_level`) its cutter-centre contours as
// owned sub-profiles, and every island its outer one (offset_profiles_by_tool). On tree level 1 of
// a tree whose level 1 is the stock contour (top-from-slice 0) the pockets are used as they are:
// the stock contour is itself the cutter path at the stock's edge. The extra pockets that split
// island offsets leave go to extras and are appended to the level list, for this level's work.
void offset_level_profiles(kez_profile_tree* tree, MCX_Lin_List* level_list, fm_grid* grid, fm_grid* offset_grid,
                           tool* cutter, const kez_rough_mthd_var* rough, MCX_Lin_List* extras, int tree_level);

// 1 when the pocket needs no cutting. Only a pocket with exactly one island is looked at: 1 when
// the island has the pocket's shape; else, when the island has exactly one cutter-centre contour
// A, every cutter-centre contour B of the pocket that A's box outgrows and that A covers (B minus
// A leaves nothing) is deleted, and the answer is 1 when no contour of the pocket is left. 0
// otherwise (also for a pocket that has no cutter-centre contours to begin with).
int skip_pocket(kez_profile* pocket, fm_grid* grid);

// Takes every extra pocket out of the level list again and deletes it with its islands (its
// children). The extras list is left empty.
void remove_extra_profiles(MCX_Lin_List* extras, MCX_Lin_List* level_list);
