#pragma once
// Editing of one toolpath segment before it joins the toolpath: raising points to a floor,
// lifting gap runs and stretches over faces marked to be avoided, thinning redundant points while
// classifying the slope of each cutting move, and flattening arcs the tool rolled over. Every
// operation changes the segment in place and works on the locations' base points.
#include "engine/core/faceted_model.hpp"
#include "engine/core/position.hpp"
#include "engine/core/toolpath.hpp"

// The face number of a location: a cutter_location's, -1 for a plain tip.
int location_face(const kez_cutter_tip* location);

// Copies the base point of the first class-0 location; 1, or 0 when there is none.
int first_cutting_point(const toolpath_seg* seg, fm_position& out);
// Removes and deletes the location at i; nothing for an i outside the segment.
void remove_point(toolpath_seg* seg, int i);
// Raises every location that carries a face number and lies below the floor to the floor.
void clamp_min_z(toolpath_seg* seg, double floor);
// As clamp_min_z; then every location whose face (numbered 0 to faces - 1 in the grid) carries
// the avoid mark goes to the clearance height as class 2. The cutter gives the floor and the
// clearance height.
void lift_flagged_faces(toolpath_seg* seg, double floor, double clearance_height, const fm_grid* grid);

// Raises locations first .. end - 1 to z + lift as class 2. When first > 2, a class-2 copy of the
// location before the run, at that height, goes in at first (the move straight up from the last
// cutting point); end and *inserted then grow by one. Nothing when end < first. The gap count is
// not used.
void lift_run(toolpath_seg* seg, double z, double lift, int first, int end, int gap_count, int* inserted);
// Lifts every run of gap locations (class 7) that follows a cutting location to lift above the
// higher of the cutting points around it. A run still open at the end is lifted above the point
// before it and the after-height of the last closed run; one open from the first location and
// never closed stays. The gap count is not used.
void lift_gaps(toolpath_seg* seg, double lift, int gap_count);

// 1 when p3 lies within `distance` of the line through p1 and p2.
int point_near_line(const fm_position& p1, const fm_position& p2, const fm_position& p3, double distance);
// The angle between the direction and the XY plane, in degrees.
double slope_angle_deg(const kez_unit_vector& u);
// Removes every middle location in line with its anchor and successor, or within the tolerance
// of the line from the anchor, as long as the move from the anchor to the successor passes within
// the tolerance of every location it replaces (measured from the move's point over the location
// in XY, so that a steep move counts its height gap in full); with the slope flag, a class-0 anchor becomes class 8 on a move
// steeper than 30 and below 45 degrees, 9 above 45. First and last stay. Nothing while the
// switch `thinning` is off. The first double is not used.
void thin_points(toolpath_seg* seg, double unused, double tolerance, int slope_flag);

// Flattens arcs the tool rolled over: where a run of points keeps to one circle and then changes
// radius, the run is raised to the higher of its ends. Nothing below five locations.
void roll_over(toolpath_seg* seg);
