#pragma once
// The way into a zig-zag stroke or pass (zigzag_output.hpp): the first entry of the run, the
// link from the contour before, and the drill point a plunge uses.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/rough_output_moves.hpp"
#include "engine/rough/zigzag_output.hpp"

// The segment that leads to the entry point of contour (the stroke, or the first piece of a
// pass; closed is set for a pass, split or not): the first-stroke entry for the first contour the
// run outputs, else the link.
void add_stroke_link(const zigzag_output_context& c, const rough_output_state& state, fm_toolpath* toolpath,
                     kez_profile* contour, bool closed, fm_position& entry, toolpath_seg* segment);

// A contour marked entered: its leads (build_contour_leads) from the record's start point. Else
// the start point class 2, (entry at the clearance plane) class 3 and down to the entry's z +
// z step over (ramp entry) or + feed distance class 4; without ramp entry the entry of an open
// stroke is the drill point found for it (with a drill list) or its first node.
void add_first_stroke_entry(const zigzag_output_context& c, kez_profile* contour, bool closed, fm_position& entry,
                            toolpath_seg* segment);

// Stays down (the last point of the toolpath's last segment becomes class 0, the segment stays
// empty) when the entry lies within half the cutter diameter of the current point, the contour
// is not the first of its level (g or k nonzero) and the move keeps inside the pocket's
// cutter-centre region (stays_in_pocket). Else the lift off the current point, then the leads of
// a contour marked entered; with ramp entry or for a closed contour (entry at the clearance plane)
// class 3 and (entry + working z step + feed distance) class 4; else add_stroke_approach.
void link_to_stroke(const zigzag_output_context& c, const rough_output_state& state, fm_toolpath* toolpath,
                    kez_profile* contour, bool closed, fm_position& entry, toolpath_seg* segment);

// Above the drill point of contour k (its first node without a drill list or for a closed
// contour): at the clearance plane class 3, down to the feed distance above it class 4.
void add_stroke_approach(const zigzag_output_context& c, kez_profile* contour, bool closed, toolpath_seg* segment);

// With z and the reference the first node of contour k of the region: the first drill point not
// above z (by 1e-6), then every later one not above z that lies nearer (3D) to the reference,
// each taken at z; a distance below 1e-6 ends the search. The reference when none is. A drill
// point apart from the reference counts only when the cut from it to the reference keeps inside
// the pocket (stays_in_pocket, the contour's parent): one of another pocket is never taken.
fm_position find_stroke_drill_point(MCX_Lin_List* drill_points, int k, const kez_zigzag_toolpath_region* region);

// 1 when the straight move from a to b keeps inside the cutter-centre region of the pocket (the
// parent of the region's contour): its points at every tenth of the way lie inside or on one of the pocket's
// cutter-centre contours and inside or on none of its islands' (apart from on them). Moves
// around a convex corner of such a contour would cut a chord through the allowance. 0 without a
// parent.
int stays_in_pocket(const fm_position& a, const fm_position& b, const kez_profile* pocket);
