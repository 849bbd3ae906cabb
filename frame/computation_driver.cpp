#include "frame/computation_driver.hpp"

#include "common/units.hpp"
#include "frame/cam_config.hpp"
#include "frame/computation_steps.hpp"
#include "frame/constant_z_op.hpp"
#include "frame/engine_services.hpp"
#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

int16_t computation_error(int message) {
  kui_message_box(frame_msg(msg_computation_error), 2, frame_msg(message));
  return 0;
}

namespace {

// The cutter and the pattern generator keep memory of their own outside the engine pools, so
// they are freed on every way out; the other engine objects of a failed computation wait for the
// pools' release.
struct EngineObjects {
  ::tool* cutter = nullptr;
  driver* generator = nullptr;
  ~EngineObjects() {
    OperationContext& c = operation_context();
    if (generator && c.free_driver) c.free_driver(generator);
    if (cutter && c.free_cutter) c.free_cutter(cutter);
  }
};

}  // namespace

// The first steps of every driver: no debug points pending, and without a picked start point
// the engine starts over the box's upper corner at the clearance height.
void begin_computation(MachiningMethod& op) {
  reset_debug_points();
  K_POINT lo{}, hi{};
  op.get_box(lo, hi);
  if (op.use_start_point == 0) op.start_point = K_POINT{hi.x, hi.y, op.clearance_z};
}

// The engine result into a host toolpath, the operation's host records over it, drawn. 0 when
// the conversion or the records fail (nothing more is shown).
int16_t store_result(MachiningMethod& op, const ToolShape* shape, const fm_toolpath* result) {
  sb_draw_text(0, frame_msg(msg_converting_toolpath));
  K_TOOLPATH path;
  if (!convert_engine_toolpath(path, result, conversion_settings(&op, shape))) {
    cl_delete_clist(cad_cfg.temporary_list);
    return 0;  // the path's list goes with it
  }
  return store_toolpath(op, shape, path);
}

int16_t store_toolpath(MachiningMethod& op, const ToolShape* shape, K_TOOLPATH& path) {
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
  uint32_t id = 0;
  if (!op.create_machining_element(id, shape, path)) return 0;
  path.DrawInCl(id, 0);
  return 1;
}

ConversionSettings conversion_settings(const MachiningMethod* op, const ToolShape* shape) {
  ConversionSettings s;
  s.final_retract = op != nullptr;
  s.clearance_z = op ? op->clearance_z : 0;
  const K_TOOL* record = op_tool_record(shape);
  s.tool_feed = record ? record->feed : 0;
  s.feed_rate_1 = cam_config.feed_rate_1;
  s.feed_rate_2 = cam_config.feed_rate_2;
  return s;
}

int16_t compute_operation(const ToolShape* shape, MachiningMethod& op, const Polyline* polyline) {
  OperationContext& c = operation_context();
  begin_computation(op);
  method_var* record = nullptr;
  if (!op.setup_method(shape, &record) || !record) return computation_error(msg_no_method);
  EngineObjects made;
  if (!c.finish_cutter || !c.finish_cutter(shape, record, &made.cutter) || !made.cutter)
    return computation_error(msg_no_cutter_or_boundary);
  if (!op.setup_boundary(polyline, record, &made.generator) || !made.generator)
    return computation_error(msg_no_boundary_or_pattern);

  sb_draw_text(0, frame_msg(msg_computing_toolpath));
  fm_toolpath* result = nullptr;
  fm_grid* grid = c.piece_grid ? c.piece_grid() : nullptr;
  if (!c.drive_path_toolpath || !c.drive_path_toolpath(grid, made.cutter, made.generator, record, &result) ||
      !result)
    return computation_error(msg_no_toolpath);
  if (!store_result(op, shape, result)) return 0;

  if (c.free_toolpath) c.free_toolpath(result);
  if (c.free_driver) c.free_driver(made.generator);
  if (c.free_cutter) c.free_cutter(made.cutter);
  made.generator = nullptr;
  made.cutter = nullptr;
  if (c.free_method) c.free_method(record);
  return 1;
}

int16_t compute_waterline(const ToolShape* shape, ConstantZMethod& op) {
  OperationContext& c = operation_context();
  begin_computation(op);
  method_var* record = nullptr;
  if (!op.setup_method(shape, &record) || !record) return computation_error(msg_no_method);
  EngineObjects made;
  kez_wire* boundary = nullptr;
  if (!op.build_boundary(&boundary, shape)) return computation_error(msg_no_cutter_or_boundary);
  if (!c.finish_cutter || !c.finish_cutter(shape, record, &made.cutter) || !made.cutter)
    return computation_error(msg_no_cutter_or_boundary);

  sb_draw_text(0, frame_msg(msg_computing_toolpath));
  fm_toolpath* result = nullptr;
  fm_grid* grid = c.piece_grid ? c.piece_grid() : nullptr;
  if (!c.waterline_toolpath ||
      !c.waterline_toolpath(in_millimetres(op.min_z), in_millimetres(op.max_z), grid, made.cutter, record, boundary,
                            &result) || !result)
    return computation_error(msg_no_toolpath);
  if (!store_result(op, shape, result)) return 0;

  if (c.free_toolpath) c.free_toolpath(result);
  if (c.free_cutter) c.free_cutter(made.cutter);
  made.cutter = nullptr;
  if (c.free_method) c.free_method(record);
  return 1;
}
