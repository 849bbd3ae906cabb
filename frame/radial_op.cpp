/*
 * Runs the radial operation from its dialog to the engine and the host. One process-wide
 * RadialValues remembers the last confirmed dialog entries in degrees and 1-based choices, while a
 * RadialMethod holds radians and 0/1 flags; edit_parameters converts between the two. For a
 * computation, setup_method builds the method record and setup_boundary takes that record together
 * with the curves, so the record must exist first. create_machining_element copies the operation
 * into a host record along with the toolpath.
 */
#include "frame/radial_op.hpp"

#include "common/units.hpp"
#include "engine/core/position.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/operation_dialog.hpp"
#include "platform/host/host_api.hpp"

namespace {

RadialValues values;

// Keeps the widgets that the hooks below enable or disable. The hooks receive the dialog's address
// as their data pointer, so it must stay alive as long as the widgets can call them.
struct RadialDialog : MainDialog {
  using MainDialog::MainDialog;
  KuiWidget* directions[2] = {};
  KuiWidget* angles[2] = {};  // start and end angle
};

// Greys out the forward and reverse buttons, as zig-zag strokes have no single direction. The
// direction choice itself is kept and is still stored on confirmation.
void zig_zag_chosen(KuiWidget*, void* data) {
  for (KuiWidget* w : static_cast<RadialDialog*>(data)->directions) kui_enable(w, 0);
}
void one_way_chosen(KuiWidget*, void* data) {
  for (KuiWidget* w : static_cast<RadialDialog*>(data)->directions) kui_enable(w, 1);
}
// A ticked box means the angles are picked, so the typed start and end fields are disabled. The
// angle step is not in the array and stays editable.
void angles_checked(KuiWidget* box, void* data) {
  for (KuiWidget* w : static_cast<RadialDialog*>(data)->angles) kui_enable(w, !kui_get_check(box));
}

// The values a first definition (or "USE DEFAULTS") starts from: the operation's own.
void take_from_operation(const RadialMethod& op) {
  values.angle_step = op.angle_step * radians_to_degrees;
  values.start_angle = op.start_angle * radians_to_degrees;
  values.end_angle = op.end_angle * radians_to_degrees;
  // Turns the operation's flags into radio numbers: 1 stays 1 and anything else becomes 2.
  // edit_parameters reverses this on confirmation, so a direction of 0 shows as choice 2 and comes
  // back as 0.
  values.direction_choice = op.direction == 1 ? 1 : 2;
  values.zig_zag_choice = op.zig_zag == 1 ? 1 : 2;
  values.pick_angles = op.pick_angles;
  values.use_outer_boundary = op.use_outer_boundary;
  values.use_inner_curve = op.use_inner_curve;
  // Stops later dialogs from overwriting the remembered entries with those of another operation;
  // after this only the defaults switch takes them again.
  values.taken_from_operation = true;
}

}  // namespace

RadialValues& radial_values() { return values; }

RadialMethod::RadialMethod() {
  transition = 1;
  boundary_c = 1;
  stock_thickness = 0;
  lead_kind = 0;
}

void RadialMethod::reset() {
  reset_operation(*this, values.advanced, op_radial);
  // One degree in radians, so the dialog shows an angle step of 1.
  angle_step = 0.0174532925199433;
  start_angle = 0;
  end_angle = full_turn;
  use_outer_boundary = use_inner_curve = pick_angles = 0;
  direction = zig_zag = 1;
}

// The direction of the copy depends on the loaded flag. The first call fills the shared values
// from the operation and returns 0; later calls write the shared values into the operation and
// return 1.
int16_t RadialMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  if (!values_loaded(op_radial)) {
    take_advanced_lengths(*this, a);
    values_loaded(op_radial) = 1;
    return 0;
  }
  // The 4 is the same number that edit_advanced gives as the layout's fourth transition, so the
  // two have to change together. Null is passed where remachining hands over its limit_stroke.
  apply_advanced_values(*this, a, 4, nullptr);
  return 1;
}

int16_t RadialMethod::edit_advanced() {
  AdvancedLayout layout;
  layout.title = msg_radial_advanced;
  layout.fourth_transition = 4;
  layout.limit_box = false;
  return run_advanced_dialog(*this, values.advanced, layout, nullptr);
}

// Shows the main dialog on local copies and writes them to the shared values and the operation
// only after confirmation. Cancelling returns 0 and drops the entries, but a reset to defaults and
// the exchange of advanced values have already happened by then.
int16_t RadialMethod::edit_parameters(ToolShape* shape) {
  if (!values.taken_from_operation) take_from_operation(*this);
  // With the defaults switch on, each opening resets the operation first and then refills the
  // shared values, so the fields below are read from the defaults and not from the last entries.
  if (cam_config.use_defaults) {
    reset();
    take_from_operation(*this);
    values.use_start_point = 0;
  }
  exchange_advanced_values();
  show_tool_and_place_clearance(*this, shape);

  // The widgets get the addresses of these locals, which therefore have to outlive the dialog loop
  // in main_dialog_confirmed.
  double start = shown_value(values.start_angle), step = shown_value(values.angle_step),
         end = shown_value(values.end_angle);
  int16_t zig_zag_choice = values.zig_zag_choice, direction_choice = values.direction_choice;
  int16_t outer_box = values.use_outer_boundary, inner_box = values.use_inner_curve,
          angles_box = values.pick_angles, start_box = values.use_start_point;
  RadialDialog d(*this, shape);

  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* row = kui_create_row(root, 0);
  KuiWidget* left = kui_create_column(row, 0);
  d.angles[0] = kui_create_double_field(left, frame_msg(msg_start_angle), &start, 10);
  kui_create_double_field(left, frame_msg(msg_angle_step), &step, 10);
  d.angles[1] = kui_create_double_field(kui_create_column(row, 0), frame_msg(msg_end_angle), &end, 10);
  KuiWidget* choices = kui_create_row(root, 0);
  kui_set_hook(kui_create_radio_button(choices, frame_msg(msg_zig_zag), &zig_zag_choice, 1), zig_zag_chosen, &d);
  kui_set_hook(kui_create_radio_button(choices, frame_msg(msg_one_way), &zig_zag_choice, 2), one_way_chosen, &d);
  d.directions[0] = kui_create_radio_button(choices, frame_msg(msg_forward), &direction_choice, 1);
  d.directions[1] = kui_create_radio_button(choices, frame_msg(msg_reverse), &direction_choice, 2);
  // The hooks react to clicks, so the starting state is set by hand here, and likewise for the
  // angle fields below.
  for (KuiWidget* w : d.directions) kui_enable(w, zig_zag_choice != 1);
  add_limits_below_top(root, d, *this);
  add_boundary_box(root, d, msg_use_outer_boundary, &outer_box);
  kui_create_check_box(root, frame_msg(msg_use_second_curve), &inner_box);
  kui_set_hook(kui_create_check_box(root, frame_msg(msg_pick_angles), &angles_box), angles_checked, &d);
  for (KuiWidget* w : d.angles) kui_enable(w, !angles_box);
  add_start_point_and_buttons(root, d, &start_box);
  if (!main_dialog_confirmed(root, msg_radial)) return 0;

  values.start_angle = start;
  values.angle_step = step;
  values.end_angle = end;
  values.zig_zag_choice = zig_zag_choice;
  values.direction_choice = direction_choice;
  values.use_outer_boundary = outer_box;
  values.use_inner_curve = inner_box;
  values.pick_angles = angles_box;
  values.use_start_point = start_box;
  min_z = d.limits.metres(LimitsBlock::min_z);
  // Back to radians for the operation: a typed step of 5 degrees is stored as about 0.0873.
  angle_step = step * degrees_to_radians;
  start_angle = start * degrees_to_radians;
  end_angle = end * degrees_to_radians;
  direction = direction_choice == 1 ? 1 : 0;
  zig_zag = zig_zag_choice == 1 ? 1 : 0;
  use_start_point = start_box;
  pick_angles = angles_box;
  use_outer_boundary = outer_box;
  use_inner_curve = inner_box;
  store_limits_xy_and_thinning(*this, d);
  return 1;
}

// Builds the engine's method record from the operation. Lengths go over in millimetres and the
// angle step in degrees; returns 0 when the box, the lead or the engine entry is unavailable.
int16_t RadialMethod::setup_method(const ToolShape* shape, method_var** out) {
  // Written as a negated comparison so that a NaN step is refused as well as zero and negative
  // ones.
  if (!(angle_step > 0)) return 0;
  kez_box* box = engine_box(*this);
  kez_lead* lead = engine_lead(*this, shape);
  if (!kez_set_param_by_id(kez_number_thinning_tol, in_millimetres(thinning_tolerance))) return 0;
  OperationContext& c = operation_context();
  if (!c.radial_method || !box || !lead) return 0;
  return int16_t(c.radial_method(box, lead, in_millimetres(clearance_z), in_millimetres(safety_distance),
                                 in_millimetres(tolerance), angle_step * radians_to_degrees, in_millimetres(tolerance),
                                 in_millimetres(stock_thickness), transition, 0.0, in_millimetres(min_z), boundary_c,
                                 zig_zag, direction, 1.0, out));
}

// Makes the driver from the record of setup_method, the outer boundary and, if wanted, the inner
// curve. The tool diameter comes from the current tool, not from an argument.
int16_t RadialMethod::setup_boundary(const Polyline* polyline, method_var* record, driver** out) {
  kez_wire* outer = boundary_wire(polyline, *this);
  if (!outer) return 0;
  kez_wire* inner = nullptr;
  // The inner curve is built only when its flag is 1. If it is wanted but cannot be built the
  // whole call fails, so the strokes are not computed as if there were no inner curve.
  if (use_inner_curve == 1 && !(inner = boundary_wire(&inner_curve, *this))) return 0;
  ToolShape* current = op_current_tool();
  if (!current) return 0;
  set_start_parameters(*this);
  OperationContext& c = operation_context();
  if (!c.radial_driver) return 0;
  // The centre is kept in host lengths and converted here; the engine receives the address of this
  // local.
  fm_position at{in_millimetres(centre.x), in_millimetres(centre.y), in_millimetres(centre.z)};
  return int16_t(c.radial_driver(record, outer, inner, in_millimetres(op_tool_diameter(current)), &at, out,
                                 start_angle * radians_to_degrees, end_angle * radians_to_degrees));
}

int16_t RadialMethod::create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) {
  auto* host_op = new (std::nothrow) K_RADIALOP;
  // The nothrow allocation gives null on failure, which is reported as 0 like the other failures.
  if (!host_op) return 0;
  // Set before fill_host_operation, which is given the whole operation.
  high_limit = 999999.0;
  fill_host_operation(*host_op, *this, op_radial, msg_radial);
  host_op->angle_step = angle_step;
  host_op->centre = centre;
  host_op->start_angle = start_angle;
  host_op->end_angle = end_angle;
  host_op->min_z = min_z;
  host_op->use_outer_boundary = use_outer_boundary;
  host_op->use_inner_curve = use_inner_curve;
  host_op->direction = direction;
  host_op->zig_zag = zig_zag;
  host_op->pick_angles = pick_angles;
  return store_machining(host_op, msg_radial, shape, path, id);
}
