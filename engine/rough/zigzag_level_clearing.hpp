#pragma once
// The steps of the zig-zag clearing of one pocket (kez_stack::cut_level_zigzag): the strokes and
// the profile cut of a pocket's cutter-centre contour go into a zig-zag region, each with the
// pocket as its parent.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"

class kez_profile_tree;
class kez_zigzag_toolpath_region;
struct kez_stack_level;

// The parent the strokes and passes of a pocket get: the pocket, or for an extra pocket (one of
// extras) its own parent when it has one.
kez_profile* zigzag_parent(kez_profile* pocket, MCX_Lin_List* extras);

// Moves the strokes (W, left empty) into the region's stroke list, each with the parent. For
// sub-profile 0 of a level whose tree has the stock contour on top (top-from-slice 0), with the
// entry from outside on, a stroke whose first, second, last or second-last node lies on the stock
// contour is marked entered.
void assign_strokes(kez_profile* parent, MCX_Lin_List* strokes, kez_stack_level* level, int k,
                    kez_zigzag_toolpath_region* region);

// Moves the closed profiles (the list left empty) into the region's closed-profile list: each is
// shown on the wire display, loses its cached box and gets the parent.
void assign_closed_profiles(MCX_Lin_List* list, kez_profile* parent, const kez_rough_mthd_var* rough,
                            kez_zigzag_toolpath_region* region);

// The profile cut of sub-profile k of the pocket at z: the wall contour (a copy of the
// sub-profile, counter-clockwise; none when the pocket is the stock contour on top of the tree,
// tree level index 0 with top-from-slice 0, and no extra pocket) cut by the islands' first
// cutter-centre contours (merged), and the island contours inside it, as closed profiles of the
// region.
void profile_pass_contours(kez_profile* pocket, kez_profile* parent, kez_profile_tree* tree, int tree_level_index,
                           int k, double z, bool extra, const kez_rough_mthd_var* rough, fm_grid* grid,
                           kez_zigzag_toolpath_region* region);
