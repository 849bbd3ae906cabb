/*
 * Takes the operation from its dialog to a stored machining. edit_parameters moves the shared
 * dialog values into the operation in metres and radians. setup_method and setup_boundary then
 * pass millimetres and degrees to the engine functions that operation_context() holds, and a
 * function that is not set makes them return 0. create_machining_element copies the operation into
 * a host record after that. The step and scallop helpers at the top serve both the first opening
 * of the dialog and its refresh from another tool.
 */
#include "frame/pplane_op.hpp"

#include <string>

#include "common/units.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/operation_dialog.hpp"
#include "frame/piece.hpp"
#include "platform/host/host_api.hpp"

namespace {

ParallelPlanesValues values;

}  // namespace

bool scallop_kind(uint8_t kind) { return kind == tool_ball || kind == tool_bull; }

void refresh_step_and_scallop(MainDialog& d) {
  double step = 0, scallop = 0;
  step_and_scallop_for_tool(d.tool, step, scallop);
  // Replaces the 0 that the call above gives a flat or taper tool. A 10 mm flat end, shown in
  // millimetres, thus gets a step of 5 beside the configured scallop height.
  scallop = convert_from_meter(cam_config.scallop);
  kui_set_edit_data(d.step, lg_text(step).c_str());
  kui_set_edit_data(d.scallop, lg_text(scallop).c_str());
}

ParallelPlanesValues& parallel_planes_values() { return values; }

void step_and_scallop_for_tool(const ToolShape* shape, double& step, double& scallop) {
  OperationContext& c = operation_context();
  if (scallop_kind(op_tool_kind(shape))) {
    double s = cam_config.scallop;
    scallop = convert_from_meter(s);
    // The engine function receives the height in metres and its result is taken as metres too.
    // While none is set the step comes out as 0.
    step = c.step_from_scallop ? convert_from_meter(c.step_from_scallop(shape, s)) : 0;
  } else {
    step = convert_from_meter(op_tool_diameter(shape) * 0.5);
    scallop = 0;
  }
}

void preset_step_and_scallop(const ToolShape* shape, double& step, double& scallop) {
  if (!shape) return;
  const bool by_scallop = scallop_kind(op_tool_kind(shape));
  // The test looks only at the value that governs the tool. A flat end with step 3 and scallop 0
  // keeps both, because 0 is its normal scallop; a ball end with scallop 0 gets both anew, even if
  // a step was given.
  if ((by_scallop && scallop == 0) || (!by_scallop && step == 0)) step_and_scallop_for_tool(shape, step, scallop);
}

// Apart from limit_stroke these fields belong to the base class, and a constructor's initializer
// list cannot name them, so they are assigned in the body.
ParallelPlanesMethod::ParallelPlanesMethod() {
  transition = 1;
  stock_thickness = 0;
  scallop = 0;
  boundary_c = 1;
  lead_kind = 0;
  limit_stroke = 1;
}

void ParallelPlanesMethod::reset() { reset_operation(*this, values.advanced, op_parallel_planes); }

int16_t ParallelPlanesMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  // The loaded flag picks the branch. Before it is set only the advanced lengths are exchanged and
  // the result is 0; afterwards the shared values go into the operation, limit_stroke included,
  // and the result is 1.
  if (!values_loaded(op_parallel_planes)) {
    take_advanced_lengths(*this, a);
    return 0;
  }
  apply_advanced_values(*this, a, 4, &limit_stroke);
  return 1;
}

int16_t ParallelPlanesMethod::edit_advanced() {
  AdvancedLayout layout;
  layout.title = msg_parallel_planes_advanced;
  layout.fourth_transition = 4;
  return run_advanced_dialog(*this, values.advanced, layout, &limit_stroke);
}

int16_t ParallelPlanesMethod::edit_parameters(ToolShape* shape) {
  // reset covers the operation and the advanced values but not the step, scallop, angle and stroke
  // choice of the main dialog, so these are restarted separately.
  if (cam_config.use_defaults) {
    reset();
    values.restart();
    values.angle = 0;
    values.zig_zag_choice = 1;
  }
  // Has to stand before the next call, which marks the kind as loaded; after that this condition
  // would be false and the tool would not supply the first values.
  if (!values_loaded(op_parallel_planes)) preset_step_and_scallop(shape, values.step, values.scallop);
  exchange_and_mark_loaded(*this, op_parallel_planes);
  show_tool_and_place_clearance(*this, shape);

  // The dialog works on shown copies; the kind's values change only on OK.
  StepScallopShown shown(values);
  double angle = shown_value(values.angle);
  int16_t zig_zag_choice = values.zig_zag_choice;
  MainDialog d(*this, shape, refresh_step_and_scallop);

  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* row = kui_create_row(root, 0);
  KuiWidget* left = kui_create_column(row, 0);
  d.step = kui_create_double_field(left, frame_msg(msg_step_over), &shown.step, 10);
  kui_create_double_field(left, frame_msg(msg_stroke_angle), &angle, 10);
  KuiWidget* right = kui_create_column(row, 0);
  d.scallop = kui_create_double_field(right, frame_msg(msg_scallop_height), &shown.scallop, 10);
  KuiWidget* choices = kui_create_row(root, 0);
  add_step_scallop_choice(choices, d, &shown.step_choice);
  // Both buttons write the same variable, 1 or 2, so choosing one clears the other.
  kui_create_radio_button(choices, frame_msg(msg_zig_zag), &zig_zag_choice, 1);
  kui_create_radio_button(choices, frame_msg(msg_one_way), &zig_zag_choice, 2);
  add_limits_below_top(root, d, *this);
  add_boundary_box(root, d, msg_use_boundary, &shown.boundary_box);
  add_start_point_and_buttons(root, d, &shown.start_box);
  // Cancelling drops the local copies; defaults or presets applied further up remain in the shared
  // values.
  if (!main_dialog_confirmed(root, msg_parallel_planes)) return 0;

  shown.confirm(values, *this);
  values.angle = angle;
  values.zig_zag_choice = zig_zag_choice;
  // The 1-based choice becomes a flag: 1 gives 1, and 2 gives 0. An angle entered as 90 is kept as
  // 90 in the shared values and stored in the operation as about 1.5708.
  zig_zag = zig_zag_choice == 1 ? 1 : 0;
  stroke_angle = angle * degrees_to_radians;
  min_z = d.limits.metres(LimitsBlock::min_z);
  store_limits_xy_and_thinning(*this, d);
  return 1;
}

int16_t ParallelPlanesMethod::setup_method(const ToolShape* shape, method_var** out) {
  kez_box* box = engine_box(*this);
  kez_lead* lead = engine_lead(*this, shape);
  // The thinning tolerance is not among the arguments below. It reaches the engine as a numbered
  // parameter and so must be set before the method is built.
  if (!kez_set_param_by_id(kez_number_thinning_tol, in_millimetres(thinning_tolerance))) return 0;
  OperationContext& c = operation_context();
  if (!c.parallel_method || !box || !lead) return 0;
  // Argument order and units are fixed by the engine function: a clearance of 0.05 m goes over as
  // 50, and 1.5708 radians as 90 degrees. The tolerance fills two places.
  return int16_t(c.parallel_method(box, lead, in_millimetres(clearance_z), in_millimetres(safety_distance),
                                   in_millimetres(tolerance), in_millimetres(step_over),
                                   stroke_angle * radians_to_degrees, in_millimetres(tolerance),
                                   in_millimetres(stock_thickness), transition, zig_zag, limit_stroke, 0.0,
                                   in_millimetres(min_z), boundary_c, in_millimetres(scallop), 1.0, out));
}

int16_t ParallelPlanesMethod::setup_boundary(const Polyline* polyline, method_var* record, driver** out) {
  kez_wire* wire = boundary_wire(polyline, *this);
  if (!wire) return 0;
  ToolShape* current = op_current_tool();
  if (!current) return 0;
  // The start parameters are set before the driver is made, and only once the wire and the current
  // tool are known to exist.
  set_start_parameters(*this);
  OperationContext& c = operation_context();
  if (!c.parallel_driver) return 0;
  return int16_t(c.parallel_driver(record, wire, in_millimetres(op_tool_diameter(current)), out));
}

int16_t ParallelPlanesMethod::create_machining_element(uint32_t& id, const ToolShape* shape,
                                                       const K_TOOLPATH& path) {
  // The non-throwing form gives null when memory runs out, which the next line turns into a result
  // of 0.
  auto* host_op = new (std::nothrow) K_PPLANEOP;
  if (!host_op) return 0;
  // Set before the fill, which takes the operation as it stands at that moment.
  high_limit = 999999.0;
  fill_host_operation(*host_op, *this, op_parallel_planes, msg_parallel_planes);
  // The host record keeps metres and radians, so nothing is converted here, unlike in
  // setup_method.
  host_op->stroke_angle = stroke_angle;
  host_op->min_z = min_z;
  host_op->limit_stroke = limit_stroke;
  host_op->zig_zag = zig_zag;
  return store_machining(host_op, msg_parallel_planes, shape, path, id);
}
