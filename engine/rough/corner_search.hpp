#pragma once
// The search for the corners where the previous (larger) ball cutter left material. Every side of
// every face boundary is probed with the previous cutter along short paths from the side into the
// face; where its contact comes down onto the face with a sharp change, the side becomes a corner
// element. A face that the previous cutter never touches on its probes while the rest cutter does
// goes into the face list.
#include <vector>

#include "engine/core/engine_list.hpp"

class kez_wire;
struct bound_elem;
class method_var;
class tool;
struct fm_grid;
struct sharp_change_boundary;
struct toolpath_seg;

// Probes the face boundaries (model_boundary_info, built before) and appends the elements found
// to the boundary and the faces only the rest cutter reaches to the face list (ints).
void find_sharp_changes(fm_grid* grid, tool* previous, tool* rest, MCX_Lin_List* faces,
                        sharp_change_boundary* boundary, method_var* method);

// The segments of the side to probe, in order: each time the 3D lengths summed from the first
// segment (or from the segment after the last one probed) exceed a quarter of the side's length.
std::vector<int> probed_segments(const bound_elem& side);

// Drives the cutter along the probe with a drive-curve driver of the method record into a new
// result segment, which replaces (and frees) the one in `result`; an empty one when no driver can
// be made.
void drive_probe(fm_grid* grid, method_var* method, kez_wire* probe, tool* cutter, toolpath_seg*& result);

// 1 when a location of the result carries the face number (0 for no result).
int probe_touches_face(const toolpath_seg* result, int face);

// 1 when the probe came down onto face `face` with a sharp change: at the first location after
// the first that lies on the face, the path bends upward by more than about 5.7 degrees (signed
// turn below -0.1), or the contact before it lies more than 2.0 higher. The widths of the band
// (from the first location, in plan, to the contacts on the face and before it) and the face
// touched before are written; the other-side width loses both locations' width corrections
// (their contact's distance from the axis, scaled from the previous to the rest radius).
int test_sharp_change(const toolpath_seg* result, int face, double& face_width, double& other_width,
                      int& neighbour_face, const tool* previous, const tool* rest);
