#pragma once
// The roughing generation entries: z-level roughing of the stock with spiral or zig-zag pocket
// clearing (rough_loop.hpp), from the frame's stock contour.
//
// The stock contour is copied without its collinear points and flattened to its first point's
// z; the start point is the engine parameters start_x, start_y and start_z (one that does not
// hold a double counts as 0.0). The z range is in the caller's unit. The flat-land list (null or
// doubles in the caller's unit, top to bottom) is scaled in place as the run reaches each; the
// caller's drill list (fm_position items) receives the final plunge points in its unit.
//
// 1 with the new toolpath (the caller's) in out; 0 with out null when the run made none, and at
// once for a null or empty stock contour, a null grid, cutter, record or drill list.
#include "engine/core/engine_list.hpp"
#include "engine/core/faceted_model.hpp"
#include "engine/core/rough_method_record.hpp"
#include "engine/core/toolpath.hpp"
#include "engine/core/wire.hpp"

class kez_profile;
class tool;

// The copy of the stock contour that the run works on (the caller's): no collinear points, every
// node at the first one's z.
kez_profile* planar_stock_copy(const kez_wire& stock);

int kez_gen_rough_spiral_toolpath(const kez_wire* stock, double min_z, double max_z, fm_grid* grid, tool* cutter,
                                  MCX_Lin_List* flat_lands, kez_rough_mthd_var* record, MCX_Lin_List* drills,
                                  fm_toolpath** out);
int kez_gen_rough_zigzag_toolpath(const kez_wire* stock, double min_z, double max_z, fm_grid* grid, tool* cutter,
                                  MCX_Lin_List* flat_lands, kez_rough_mthd_var* record, MCX_Lin_List* drills,
                                  fm_toolpath** out);
