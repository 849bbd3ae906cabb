#pragma once
// The moves that every roughing toolpath output shares (spiral and zig-zag): the start move, the
// pass numbers, the lift off a region, keeping or dropping the link into the next region, the end
// of a region and the closing lift; and the running state the output carries from region to
// region.
//
// Point classes (the class sits in bits 4-7 of a point's flags, toolpath.hpp): 0 cut (contour
// points, plunges at feed), 1 lift by the feed distance, 2 at the clearance plane above the point
// left, 3 at the clearance plane above the next entry (also the start point of a spiral run), 4
// approach or ramp (down to the feed distance above the entry, ramp descents), 5 the last cut
// point before a retract.
//
// Pass numbers (a segment's first short): within level r (counted from 0) r + 1; the segment that
// leaves one region and enters the next is numbered by number_region_segment, so that the one
// climbing out of level r - 1 into level r keeps r - 1's number; the closing segment gets the
// count of levels with regions.
#include "engine/core/position.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"

struct rough_output_state {
  fm_position current{0.0, 0.0, 0.0};  // the last cut point
  kez_cutter_tip* last_output = nullptr;  // the point that ended the region before, or none
  toolpath_seg* previous = nullptr;       // the segment output last
  bool region_output = false;             // a region has been output: the next one lifts first
};

// The record's start point, class 3.
void add_start_move(const kez_rough_mthd_var* rough, toolpath_seg* segment);

// The pass number of the segment entering region i of level r: r + 1 when i > 0, else r (1 at r
// = 0).
void number_region_segment(int r, int i, toolpath_seg* segment);

// (point + feed distance) class 1, then the point at the clearance plane class 2.
void add_lift_moves(const fm_position& point, const kez_rough_mthd_var* rough, toolpath_seg* segment);

// Keeps the link segment: appended to the toolpath. Drops it: the segment is freed with its
// points, *segment becomes null, and the last output point takes class 0 (the cutter stays down
// and feeds on into the next region).
void keep_link_segment(int keep, fm_toolpath* toolpath, kez_cutter_tip* last_output, toolpath_seg** segment);

// The last point of the segment (the toolpath's last) takes class 5 and becomes the last output
// point; nothing for a segment without points.
void mark_region_end(toolpath_seg* last, kez_cutter_tip** last_output);

// A new segment numbered `levels` with the lift from the current point: (point + feed distance)
// class 1, (point at the clearance plane) class 2. Nothing when no level had regions (levels 0).
void add_closing_move(int levels, const fm_position& current, const kez_rough_mthd_var* rough, fm_toolpath* toolpath);

// A new segment numbered r + 1.
toolpath_seg* new_pass_segment(int r);
