#include "frame/operation_context.hpp"

#include "engine/core/toolpath.hpp"
#include "engine/rough/method_var.hpp"
#include "frame/cam_config.hpp"
#include "frame/piece.hpp"

// Kept apart: the engine's cutter header and the host's records both name the tool kinds.
void free_engine_driver(driver* generator);
void free_engine_cutter(::tool* cutter);

namespace {

// The frame's own parts that this build has.
OperationContext frame_parts() {
  OperationContext c;
  c.piece_built = [] { return piece.model_built; };
  c.piece_valid = []() -> int16_t { return 1; };
  c.chordal_tolerance = [] { return cam_config.machining_tolerance; };
  c.max_angle_error = [] { return cam_config.max_angle_error; };
  c.tool_record = [](const ToolShape*) -> const K_TOOL* { return nullptr; };
  c.free_toolpath = [](fm_toolpath* result) {
    if (!result) return;
    result->free_segments();
    delete result;
  };
  c.free_driver = free_engine_driver;
  c.free_cutter = free_engine_cutter;
  c.free_method = [](method_var* record) { delete record; };
  return c;
}

OperationContext context = frame_parts();

}  // namespace

OperationContext& operation_context() { return context; }
void reset_operation_context() { context = frame_parts(); }

ToolShape* op_current_tool() { return context.current_tool ? context.current_tool() : nullptr; }

const K_TOOL* op_tool_record(const ToolShape* shape) {
  return shape && context.tool_record ? context.tool_record(shape) : nullptr;
}

double op_tool_diameter(const ToolShape* shape) {
  const K_TOOL* record = op_tool_record(shape);
  return record ? record->diameter : 0;
}

uint8_t op_tool_kind(const ToolShape* shape) {
  const K_TOOL* record = op_tool_record(shape);
  return record ? record->kind : 0;
}

double op_chordal_tolerance() { return context.chordal_tolerance ? context.chordal_tolerance() : 0; }
double op_max_angle_error() { return context.max_angle_error ? context.max_angle_error() : 0; }
