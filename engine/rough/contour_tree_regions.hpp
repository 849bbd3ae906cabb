#pragma once
// Spiral regions from the nesting tree of a pocket's cutter-centre contours (offset pocketing,
// offset_pocketing.hpp): each outermost contour starts a region; a contour with one child
// continues into it; the children of a contour with several go, in order, to child regions
// bridged from it (spiral_bridge.hpp), else to child regions bridged from the last contour of one
// of the region's child regions, else to regions of their own.
//
// Every contour reached becomes a region's (the regions own their contours). A child whose box
// is not smaller than its parent's ends its chain: it is deleted with everything nested in it.
// The walks run from work stacks, not by recursion, in the order of the recursive walk.
#include <vector>

#include "engine/core/engine_list.hpp"
#include "engine/core/profile.hpp"
#include "engine/rough/rough_method_var.hpp"
#include "engine/rough/toolpath_region.hpp"

class kez_profile_tree;

// For each profile of the tree's level 1: a new spiral region whose first contour is the profile
// (counter-clockwise), appended to the list, grown from there.
void regions_from_contour_tree(kez_profile_tree* tree, const kez_rough_mthd_var* rough, MCX_Lin_List* regions);

// Grows the region from the contour (already its last contour) through its children, as above.
void grow_region(kez_profile* contour, kez_spiral_toolpath_region* region, const kez_rough_mthd_var* rough,
                 MCX_Lin_List* regions);

// One step of the walk over several children: the first child from `from` on that bridges from
// the contour gets its child region (appended to the region's, with a key point) and is marked in
// bridged; its index, or -1 when none does. The caller grows it.
int attach_children_by_bridge(kez_spiral_toolpath_region* region, kez_profile* contour,
                              const kez_rough_mthd_var* rough, std::vector<bool>& bridged, int from,
                              kez_spiral_toolpath_region** child);

// The same against the last contour of each child region of the region in order: the first
// unbridged child from `from` on that bridges from one is attached to that child region; its index,
// or -1.
int attach_to_child_regions(kez_spiral_toolpath_region* region, kez_profile* contour, std::vector<bool>& bridged,
                            const kez_rough_mthd_var* rough, int from, kez_spiral_toolpath_region** child);
