#pragma once
// Rest machining: the current, smaller ball cutter (the rest cutter) removes the material that a
// previous, larger ball cutter had to leave in the concave corners of the piece. The run finds the
// corners (corner_search.hpp), makes each corner's paths in the chosen style (passes along the
// corner, a zig-zag across it, or a pencil path), drives the rest cutter along every path and
// joins the results with leads and links into one toolpath.
//
// Engine parameters read: the method record's clearance_pln, feed_distance, ftol, min_stepfor,
// face_thickness, min_z, transition (as the boundary setting) and scale_factor; left_tool_dia and
// shank_length (the rest cutter); tool_diameter (the previous cutter, shank 50); left_stp_over and
// left_mach_style (0 along, 1 across, 2 pencil without the corners next to faces only the rest
// cutter reaches, 3 pencil on every corner). external_tp_display is off while the corners are
// searched and has its value back on every way out.
class kez_wire;
class method_var;
class tool;
struct fm_grid;
struct fm_toolpath;
struct kez_box;
struct toolpath_seg;

// The whole run: the lead from the frame, the drive-curve method record, the rest cutter, then
// machine_rest_corners. 1 with the toolpath (the caller's) in out; 0 when no lead, record or
// rest cutter can be made ("Cannot set cutter" on the debug line), when the model's face
// boundaries cannot be built, or when the toolpath would hold no point (out is then null).
int run_rest_machining(fm_grid* grid, kez_box* box, fm_toolpath** out);

// Machines every corner found into *out (made when null), with the previous cutter of the
// diameter probing. Every element but the first begins with the lead-out of the toolpath's last
// segment and its own lead-in (the first: the lead-in alone); the paths of one element are
// joined by rest_link_move; the toolpath ends with a lead-out. A path whose driver cannot be made
// or that gives no location is left out. Progress, start and timing lines go to the debug line.
// 1 when the run completed (also without a corner); 0, out untouched, when the previous cutter
// cannot be made or the face boundaries cannot be built.
int machine_rest_corners(fm_grid* grid, tool* rest, method_var* method, double previous_diameter, double step,
                         int style, fm_toolpath** out);

// The cut segment of path k + 1 of corner p: progress line (engine message slot 19 with k + 1
// and p), the rest cutter driven along the path by a drive-curve driver of the record, its moves
// kept within the tolerance and thinned, and drawn while external_tp_display is on. Null, with
// nothing kept, when the path has no segment, no driver can be made or the drive gives no
// location.
toolpath_seg* drive_rest_path(kez_wire* path, tool* rest, fm_grid* grid, method_var* method, int k, int p);

// The link from the last location of `previous` to the first of `next`, at the higher of their
// heights: a copy of each end when both lie at one height; otherwise a class-2 location over the
// end and a class-3 one over the start, the end becoming class 1. Null when either segment is
// missing or empty. The cutter and the mode (2) are not read.
toolpath_seg* rest_link_move(tool* cutter, toolpath_seg* previous, toolpath_seg* next, int mode);
