#pragma once
// The generation entry of constant Z (waterline) finishing, after kez_set_waterline_method_var
// and a cutter entry.
#include "engine/core/box.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/profile.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"

class method_var;
class tool;

// The waterline toolpath between min_z and max_z (the caller's unit) within the boundary, or,
// without one, within the record's box widened on every side by three quarters of the cutter's
// diameter. 1 with the new toolpath (the caller's) in *out; 0 with *out null when cutter, record,
// grid or out is missing, when the boundary encloses nothing (fewer than three points), when no
// level has anything to machine or when the user pressed escape.
//
// Before the run: the start point is the engine parameters start_x, start_y, start_z (0.0 when
// they hold no double) times the record's scale factor; a milling_style parameter outside 0..2
// becomes 0 with "Wrong Direction - Setting to CCW" on the debug line, and the record takes the
// parameter's value; the parameter constraint tells whether a boundary was given. A boundary
// that does not close is closed from its last point to its first.
int kez_gen_waterline_toolpath(double min_z, double max_z, fm_grid* grid, tool* cutter, method_var* record,
                               kez_wire* boundary, fm_toolpath** out);

// The rectangle (min x - h, min y - h) -> (max x + h, min y - h) -> (max x + h, max y + h) ->
// (min x - h, max y + h) -> back, at z 0, of the box's XY corners times the scale, h being
// 0.75 times the diameter.
kez_profile* waterline_box_boundary(const kez_box& box, double scale, double diameter);
