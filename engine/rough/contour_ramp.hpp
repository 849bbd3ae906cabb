#pragma once
// The ramp entry of spiral roughing: instead of plunging, the cutter descends along the contour
// itself at the ramp angle, from one depth above the contour's level down to its start, whole laps
// first, and then cuts the full contour. Points go to a toolpath segment with their classes: 4 for
// the descent, 0 for the cut.
#include "engine/core/position.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/toolpath.hpp"

// Whether a ramp of the run over a path of the length (a lap, a leg) is made: the length above
// 1e-6 and at most 100000 of them in the run. Otherwise the cutter plunges instead.
bool ramp_fits(double run, double length);

// The horizontal run that descends `depth` at the angle (radians), and the drop over a run.
double ramp_run_for_depth(double depth, double angle);
double ramp_drop_for_run(double angle, double run);

// The descent and the contour: with H the contour's first point and the run for `depth` at the
// angle (degrees) making n whole laps (the integer part of run over the contour's 3D length L) and
// a rest: the ramp starts at the point `rest` before the contour's end (inserted as a vertex, the
// contour restarting there, its z the level's) at H.z + depth; n laps (ramp_lap) and the last lap
// (ramp_last_lap) bring it down to H (class 0), and the contour, restarted at H, follows whole in
// class 0. The ramp start (at the level) goes to ramp_start.
//
// A contour of length 1e-6 or less, or one that would need more than 100000 laps, gets no ramp:
// (H, H.z + depth) class 4, ramp start H, then the full contour. Nothing for a missing contour or
// one of fewer than two nodes.
void ramp_along_contour(kez_profile* contour, double angle_degrees, double depth, toolpath_seg* segment,
                        fm_position& ramp_start);

// ramp_along_contour without the full contour at the end: the descent only, ending at H in class
// 0 with the contour restarted at H.
void ramp_down_along_contour(kez_profile* contour, double angle_degrees, double depth, toolpath_seg* segment,
                             fm_position& ramp_start);

// One lap: every vertex of the contour in order in class 4, each lowered from *z by the drop over
// its distance from the vertex before (the first by nothing); *z ends at the last one's height.
void ramp_lap(const kez_profile* contour, double angle, double* z, toolpath_seg* segment);

// The point `distance` before the contour's last point, measured back along its segments (3D
// lengths), at the last point's z; the first point when the contour is shorter. 0 for an empty
// contour.
int point_back_from_end(const kez_profile* contour, double distance, fm_position& out);

// The last lap: from the first vertex on, in class 4 and lowered as in ramp_lap, until the vertex
// equal to head (within 1e-6) or one whose height would fall below the contour's level; then head
// itself in class 0, at the level.
void ramp_last_lap(const kez_profile* contour, double angle, double* z, const fm_position& head,
                   toolpath_seg* segment);
