/*
 * Fills one process-wide table of function pointers through which the operations reach the piece,
 * the tools and the engine. frame_parts builds the table, context holds it, and operation_context
 * hands out a reference, so an entry replaced there is what the op_ shorthands use from then on.
 * The piece and tool entries look up their state when called, not when the table is built.
 */
#include "frame/operation_context.hpp"

#include "engine/core/toolpath.hpp"
#include "engine/rough/boundary_entries.hpp"
#include "engine/rough/driver_entries.hpp"
#include "engine/rough/finishing_entries.hpp"
#include "engine/rough/generation_entries.hpp"
#include "engine/rough/method_var.hpp"
#include "engine/rough/radial_driver_entries.hpp"
#include "engine/rough/rough_generation_entries.hpp"
#include "engine/rough/rough_method_entries.hpp"
#include "engine/rough/spiral_driver_entries.hpp"
#include "frame/cam_config.hpp"
#include "frame/piece.hpp"
#include "frame/piece_pick.hpp"
#include "frame/tool_dialog.hpp"
#include "frame/tool_preview.hpp"
#include "frame/tool_shape.hpp"

// Kept apart: the engine's cutter header and the host's records both name the tool kinds.
void free_engine_driver(driver* generator);
void free_engine_cutter(::tool* cutter);

namespace {

// The frame's own parts that this build has.
OperationContext frame_parts() {
  // Entries not assigned below stay null. waterline_toolpath is one, and operation_kind_built
  // answers false for command 6 because of it.
  OperationContext c;
  c.piece_built = [] { return piece_model.built; };
  c.piece_valid = [] { return piece_is_valid(piece); };
  c.pick_piece = [] { return ::pick_piece(); };
  c.piece_grid = [] { return piece_model.model; };
  c.chordal_tolerance = [] { return piece_model.chordal_tolerance; };
  c.max_angle_error = [] { return piece_model.angle; };
  c.current_tool = [] { return ::current_tool(); };
  c.select_tool = [] { return ::select_tool(); };
  c.copy_tool_to_reference = [] { ::copy_tool_to_reference(); };
  // The record lies inside the shape, so the pointer lasts only as long as the shape does. The
  // shape must not be null, which op_tool_record checks before the call.
  c.tool_record = [](const ToolShape* shape) -> const K_TOOL* { return &shape->tool; };
  c.step_from_scallop = [](const ToolShape* shape, double& scallop) { return shape->step_from_scallop(scallop); };
  c.show_status = [](const ToolShape* shape) { shape->show_status(); };
  c.finish_cutter = [](const ToolShape* shape, method_var* record, ::tool** out) {
    return shape->make_finish_cutter(record, out);
  };
  c.rough_cutter = [](const ToolShape* shape, kez_rough_mthd_var* record, ::tool** out) {
    return shape->make_rough_cutter(record, out);
  };
  c.reference_tool = [] { return ::reference_tool(); };
  c.select_reference_tool = [] { return ::select_reference_tool(); };
  c.tool_outline = [](const ToolShape* shape) { return shape->profile_points(); };
  c.start_preview = [](ToolOutline* outline) { start_tool_preview(outline); };
  c.stop_preview = [] { stop_tool_preview(); };
  c.release_outline = [](ToolOutline* outline) { delete outline; };
  c.parallel_method = kez_set_parallel_method_var;
  c.spiral_method = kez_set_spiral_method_var;
  c.radial_method = kez_set_radial_method_var;
  c.drive_curve_method = kez_set_drive_curve_method_var;
  c.waterline_method = kez_set_waterline_method_var;
  c.profile_from_points = kez_profile_from_points;
  c.parallel_driver = kez_create_parallel_driver;
  c.spiral_driver = kez_create_spiral_driver;
  c.radial_driver = kez_create_radial_driver;
  c.drive_curve_driver = kez_create_drive_curve_driver;
  c.drive_path_toolpath = kez_gen_drive_path_toolpath;
  c.rough_spiral_method = kez_set_rough_spiral_method_var;
  c.rough_zigzag_method = kez_set_rough_zigzag_method_var;
  c.rough_spiral_toolpath = kez_gen_rough_spiral_toolpath;
  c.rough_zigzag_toolpath = kez_gen_rough_zigzag_toolpath;
  c.leftover_toolpath = kez_gen_leftover_toolpath;
  c.free_toolpath = [](fm_toolpath* result) {
    if (!result) return;
    // The segments have to go first, while the object that leads to them still exists.
    result->free_segments();
    delete result;
  };
  c.free_driver = free_engine_driver;
  c.free_cutter = free_engine_cutter;
  c.free_method = [](method_var* record) { delete record; };
  return c;
}

// Filled during static initialisation. A static object in another source file must not rely on the
// entries in its constructor, because the order between source files is not fixed.
OperationContext context = frame_parts();

}  // namespace

OperationContext& operation_context() { return context; }
// The whole table is overwritten in place: references handed out before stay valid, but replaced
// entries are lost.
void reset_operation_context() { context = frame_parts(); }

ToolShape* op_current_tool() { return context.current_tool ? context.current_tool() : nullptr; }

const K_TOOL* op_tool_record(const ToolShape* shape) {
  return shape && context.tool_record ? context.tool_record(shape) : nullptr;
}

double op_tool_diameter(const ToolShape* shape) {
  const K_TOOL* record = op_tool_record(shape);
  // A 0 stands for a missing shape, entry or record, so a caller that divides by the diameter has
  // to test it first.
  return record ? record->diameter : 0;
}

uint8_t op_tool_kind(const ToolShape* shape) {
  const K_TOOL* record = op_tool_record(shape);
  return record ? record->kind : 0;
}

// With the frame's own entries this follows piece_model at each call, so a value kept by a caller
// can go stale when the model changes.
double op_chordal_tolerance() { return context.chordal_tolerance ? context.chordal_tolerance() : 0; }
double op_max_angle_error() { return context.max_angle_error ? context.max_angle_error() : 0; }
