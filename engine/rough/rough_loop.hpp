#pragma once
// The z-level loop of 3D roughing: the levels of the stock from its top down
// (rough_level_sequence.hpp) are stacked and, when the engine switch generate_toolpath is on,
// cleared as they come, by offset contours linked into spirals or by zig-zag strokes
// (rough_levels.hpp). At the end the drill points are collected, the toolpath is assembled over
// all levels and brought back to the caller's unit, and the stack goes.
//
// Shown on the frame's status line: per level engine message 16 with the level number; at the
// end "Computing Final Drill Points", "Ordering Toolpath " (spiral; with its blank) or
// "Ordering Toolpath" and then "Scaling Toolpath" (zig-zag), "Updating Final Drill Points" (all
// only while generating), and the timing lines of engine messages 3, 4 and 5 with the set-up
// time (0), the run's time and their sum, in minutes. The escape key is polled once per level:
// pressed, the run gives up with a null result, releasing what it made.
//
// The stock contour is closed, in engine units and planar; the z range is in the caller's unit.
// The run writes the start point times the record's scale into the record, scales the flat lands
// in place as it reaches them, and divides the caller's drill list (fm_position items) by the
// scale at the end, also when generating is off. The record's scale, z step, settings and
// rough_context (roughing_state.hpp) are what the clearing reads during the run.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"

class tool;

// *result: the toolpath (the caller's), or null.
void rough_spiral_loop(const kez_wire* stock, double start_x, double start_y, double start_z, double min_z,
                       double max_z, fm_grid* grid, tool* cutter, MCX_Lin_List* flat_lands, kez_rough_mthd_var* record,
                       MCX_Lin_List* drills, fm_toolpath** result);
void rough_zigzag_loop(const kez_wire* stock, double start_x, double start_y, double start_z, double min_z,
                       double max_z, fm_grid* grid, tool* cutter, MCX_Lin_List* flat_lands, kez_rough_mthd_var* record,
                       MCX_Lin_List* drills, fm_toolpath** result);
