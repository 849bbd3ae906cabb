#pragma once
// The output of one spiral region into the roughing toolpath: its contours in order, each in a
// segment of its own, linked at depth or by a lift where the corridor between them is crossed;
// then, through the bridge contour (its last contour, when it has child regions), the child
// regions in the order their key points lie along it, each reached from its key point and left
// back to it. With ramp entry the region's first contour, and every contour reached by a lift,
// is entered by a ramp along it (contour_ramp.hpp).
//
// Pass numbers and point classes as in rough_output_moves.hpp; every segment made here is
// numbered r + 1. The link moves record their re-entry points among the drill points.
#include "engine/core/engine_list.hpp"
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/rough/toolpath_region.hpp"

class tool;

// What the output of a level's regions reads.
struct spiral_output_context {
  int r;                               // the level, counted from 0
  const kez_rough_mthd_var* rough;
  tool* cutter;
  MCX_Lin_List* level_profiles;        // the corridor obstacles: the level tree's profiles
  int ramp;                            // ramp entry on
  double ramp_angle;                   // degrees
  MCX_Lin_List* drill_points;          // the final drill points (fm_position), may be null
  fm_toolpath* toolpath;
};

// The region and its child regions; entry is the segment of the lift and approach into it (or
// null when it was dropped), which a ramp approach is appended to. *last: the toolpath's last
// segment afterwards.
//
// A region whose only contour is its bridge contour, entered by a ramp: the ramp descends onto
// the bridge contour and the walk along it to the child regions is its one cut (the walk cuts all
// of it; a full lap before the walk would cut it twice), in one direction: the bridge is reversed
// once for the milling style.
void output_profile_tree(const spiral_output_context& out, kez_spiral_toolpath_region* region, toolpath_seg* entry,
                         toolpath_seg** last);

// A child region: its contours whole (reversed for the milling style, no ramps), linked as in the
// region output, then its own children through its bridge contour.
void output_child_region(const spiral_output_context& out, kez_spiral_toolpath_region* child);

// From the child region's end back to its key point on the bridge: nothing when the corridor is
// free (the bridge goes on from the key point); else the last point of the toolpath's last
// segment takes class 5, and a new segment lifts from the child's end and comes down above the
// key point (classes 1, 2, 3, 4).
void link_back_to_key_point(const spiral_output_context& out, kez_spiral_toolpath_region* child,
                            const fm_position& key);

// Contour i of the region in a new segment appended to the toolpath: reversed first for the
// milling style; with ramp entry, the first contour (not marked entered) ramps with its approach
// appended to entry, a later one reached by the link segment link ramps with its approach
// appended to that; otherwise every node class 0.
void output_region_contour(const spiral_output_context& out, int i, kez_profile* contour, toolpath_seg* entry,
                           toolpath_seg* link);

// Above the ramp start P: (P at the clearance plane) class 3, (P + feed distance + working z step)
// class 4, (P + working z step) class 4.
void add_ramp_approach(const fm_position& ramp_start, const kez_rough_mthd_var* rough, toolpath_seg* segment);
