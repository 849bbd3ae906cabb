#pragma once
// The entry from outside the stock: for a contour that runs on the stock contour (marked entered
// by the level clearing), the cutter comes down beside the stock, outside it, and moves sideways
// onto the contour, instead of plunging into material.
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"

struct kez_stack_level;
class tool;

// The first segment of the contour whose two end nodes both lie on the outer profile, in *a and
// *b; *a stays null when there is none.
void find_segment_on(const kez_wire* outer, kez_wire* contour, kez_coords** a, kez_coords** b);

// With T the first profile of the level's tree level 1 (the stock contour) and (a, b) the entry
// segment (the contour's first segment when the contour has T's shape or none of its segments
// lies on T, else the first one that does): A lies the cutter radius plus the feed distance from
// a along the segment's right-hand normal, or its left-hand one when the right one lies inside T.
// When the cutter stands clear at A (cutter_clear_at, on the run's grid), the segment gets (A at
// the clearance plane) class 3, (A at its z plus the feed distance) class 4, A and a class 4;
// when it does not, the cutter comes down above a instead: (a at the clearance plane) class 3,
// (a at its z plus the feed distance) class 4. start is a, where the cut begins.
void entry_from_outside(kez_stack_level* level, kez_profile* contour, fm_position& start, toolpath_seg* segment,
                        const kez_rough_mthd_var* rough, tool* cutter);
