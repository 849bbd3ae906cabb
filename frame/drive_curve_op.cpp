/*
 * Carries the single drive curve operation from its dialogs to the engine and on to the host's
 * record; the free functions do the engine and record work for any operation that hands in its own
 * min_z and limit_stroke. The last dialog answers stay in one process-wide record, while the
 * operation object holds what is computed and stored. The method record must exist before the
 * pattern generator, which is made from it and the curve's wire. Lengths turn to millimetres as
 * they go to the engine.
 */
#include "frame/drive_curve_op.hpp"

#include "common/units.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/operation_dialog.hpp"
#include "platform/host/host_api.hpp"

namespace {

DriveCurveValues values;

}  // namespace

DriveCurveValues& drive_curve_values() { return values; }

int16_t setup_curve_method(MachiningMethod& op, const ToolShape* shape, double min_z, int16_t limit_stroke,
                           method_var** out) {
  kez_box* box = engine_box(op);
  kez_lead* lead = engine_lead(op, shape);
  // A refused limit stroke leaves the thinning tolerance unset. The refusal is acted on only after
  // the start parameters have been set, so a call that returns 0 may still have changed engine
  // parameters.
  const bool limit_taken = kez_set_param_by_id(kez_number_limit_stroke, limit_stroke) != 0;
  const bool thinning_taken =
      limit_taken && kez_set_param_by_id(kez_number_thinning_tol, in_millimetres(op.thinning_tolerance)) != 0;
  set_start_parameters(op);
  OperationContext& c = operation_context();
  if (!thinning_taken || !c.drive_curve_method || !box || !lead) return 0;
  return int16_t(c.drive_curve_method(box, lead, in_millimetres(op.clearance_z), in_millimetres(op.safety_distance),
                                      in_millimetres(op.tolerance), in_millimetres(op.tolerance),
                                      in_millimetres(op.stock_thickness), 0.0, in_millimetres(min_z), op.boundary_c,
                                      1.0, out));
}

int16_t setup_curve_driver(MachiningMethod& op, const Polyline* polyline, method_var* record, driver** out) {
  kez_wire* wire = boundary_wire(polyline, op, true);
  if (!wire) return 0;
  if (cam_config.debug && polyline) op.dump_debug(*polyline, 2);
  OperationContext& c = operation_context();
  return c.drive_curve_driver ? int16_t(c.drive_curve_driver(record, wire, out)) : 0;
}

void fill_curve_operation(K_MILL3D& h, const MachiningMethod& op, OperationKind kind, int title, double min_z) {
  fill_host_operation(h, op, kind, title);
  // Not in these kinds' records: the common block's step, links, upper limit and boundary flag.
  h.step_over = 0;
  h.transition = 0;
  h.high_limit = 0;
  h.use_boundary = 0;
  h.min_z = min_z;
}

DriveCurveMethod::DriveCurveMethod() {
  transition = 1;
  boundary_c = 1;
  stock_thickness = 0;
  lead_kind = 0;
}

void DriveCurveMethod::reset() { reset_operation(*this, values.advanced, op_drive_curve); }

int16_t DriveCurveMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  // Until the kind is marked as loaded, only the lengths are exchanged and 0 is returned; later
  // calls bring the stored limit stroke and lead choice into the operation and return 1.
  if (!values_loaded(op_drive_curve)) {
    take_advanced_lengths(*this, a);
    return 0;
  }
  apply_advanced_lengths(*this, a);
  limit_stroke = a.limit_stroke;
  lead_kind = lead_kind_of_choice(a.lead_choice);
  transition = 1;
  return 1;
}

int16_t DriveCurveMethod::edit_advanced() {
  AdvancedLayout layout;
  layout.title = msg_drive_curve_advanced;
  layout.transition_buttons = false;
  layout.lead_first = true;
  layout.fourth_transition = 1;
  return run_advanced_dialog(*this, values.advanced, layout, &limit_stroke);
}

int16_t DriveCurveMethod::edit_parameters(ToolShape* shape) {
  // reset() passes on only the advanced values, so the start point flag is cleared separately.
  if (cam_config.use_defaults) {
    reset();
    values.use_start_point = 0;
  }
  exchange_and_mark_loaded(*this, op_drive_curve);
  show_tool_and_place_clearance(*this, shape);
  min_z = box_min.z;

  // The dialog edits a copy, so cancelling keeps the stored start point choice.
  int16_t start_box = values.use_start_point;
  MainDialog d(*this, shape);
  KuiWidget* root = kui_create_column(nullptr, 0);
  d.limits.create(root, *this);
  add_start_point_and_buttons(root, d, &start_box);
  if (!main_dialog_confirmed(root, msg_single_drive_curve)) return 0;

  values.use_start_point = start_box;
  use_start_point = start_box;
  // min_z and the box floor are set together, because the method record and the host record are
  // given min_z.
  min_z = box_min.z = d.limits.metres(LimitsBlock::min_z);
  box_max.z = d.limits.metres(LimitsBlock::max_z);
  store_limits_xy_and_thinning(*this, d);
  return 1;
}

int16_t DriveCurveMethod::setup_method(const ToolShape* shape, method_var** out) {
  return setup_curve_method(*this, shape, min_z, limit_stroke, out);
}

int16_t DriveCurveMethod::setup_boundary(const Polyline* polyline, method_var* record, driver** out) {
  return setup_curve_driver(*this, polyline, record, out);
}

int16_t DriveCurveMethod::create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) {
  // The non-throwing new gives null when memory runs out, and the call then returns 0 with nothing
  // stored.
  auto* host_op = new (std::nothrow) K_SINGLEDRIVEOP;
  if (!host_op) return 0;
  fill_curve_operation(*host_op, *this, op_drive_curve, msg_single_drive_curve, min_z);
  host_op->limit_stroke = limit_stroke;
  return store_machining(host_op, msg_single_drive_curve, shape, path, id);
}
