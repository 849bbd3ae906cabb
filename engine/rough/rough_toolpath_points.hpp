#pragma once
// Small routines that the roughing run and its toolpath output share: classed points appended to
// a segment, the plunge (drill) point lists, the walk of a profile tree, and point lists brought
// back from engine units.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/toolpath.hpp"

class kez_profile_tree;

// A new plain tip at the position, with the point class (0 to 15) in bits 4-7 of its flags and
// bits 0-3 clear, appended to the segment; the new tip.
kez_cutter_tip* append_toolpath_point(const fm_position& position, int point_class, toolpath_seg* segment);

// Keeps both drill lists (fm_position items) free of points with the same x and y (within 1e-6).
// A point already in the drill list is only lowered to the new z when it lies higher, and with it
// the level list's point equal to it in x, y and z. A new point goes to the level list at the
// level's z and to the drill list at its own z.
void merge_drill_point(MCX_Lin_List* level_list, MCX_Lin_List* drill_list, const fm_position& point, double level_z);

// Appends the profile (when include is set) and, depth first, every profile nested in it (its
// children, in order).
void collect_profile_subtree(kez_profile* profile, MCX_Lin_List* out, int include);

// collect_profile_subtree for every profile of the tree's level 1, including them only when they
// come from the slice (the top-from-slice flag): a stock contour on top is left out, its islands
// and everything below are in. Nothing for a null tree.
void collect_tree_profiles(const kez_profile_tree* tree, MCX_Lin_List* out);

// Divides every point of the list (fm_position items; null items skipped) by the factor, unless
// it lies within 1e-6 of 1.
void scale_point_list(MCX_Lin_List* points, double factor);
