/*
 * Edits the settings of a constant Z operation, hands them to the engine and records the finished
 * machining in the host. The two dialogs work on local copies of the choices and, after OK, write
 * them both to the operation and to one shared set of values that later dialogs start from. For a
 * computation compute_waterline calls setup_method, then build_boundary, and
 * create_machining_element once a toolpath exists. Lengths are held in metres and converted to
 * millimetres on the way to the engine.
 */
#include "frame/constant_z_op.hpp"

#include "common/units.hpp"
#include "engine/core/box.hpp"
#include "engine/rough/parameter_by_number.hpp"
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/operation_dialog.hpp"
#include "frame/pplane_op.hpp"
#include "platform/host/host_api.hpp"

namespace {

// One set for all ConstantZMethod objects, also reachable from outside through constant_z_values.
ConstantZValues values;

// Seeds the shared choices from an operation: climb 1 becomes choice 1, anything else choice 2.
// edit_parameters maps them back after OK.
void take_choices(const ConstantZMethod& op) {
  values.direction_choice = op.climb == 1 ? 1 : 2;
  values.pick_z_range = op.pick_z_range;
  values.choices_taken = true;
}

// The z step a tool suggests (user units): a flat end its diameter, a taper mill half of it, a
// ball end or bull nose the step of "SCALLOP".
double z_step_for_tool(const ToolShape* shape) {
  // A taper mill 0.010 m across suggests 0.005 m, converted to user units. Without the engine's
  // scallop function the other kinds get 0.
  const uint8_t kind = op_tool_kind(shape);
  if (kind == tool_flat) return convert_from_meter(op_tool_diameter(shape));
  if (kind == tool_taper) return convert_from_meter(op_tool_diameter(shape) * 0.5);
  OperationContext& c = operation_context();
  double scallop = cam_config.scallop;
  return c.step_from_scallop ? convert_from_meter(c.step_from_scallop(shape, scallop)) : 0;
}

}  // namespace

ConstantZValues& constant_z_values() { return values; }

ConstantZMethod::ConstantZMethod() {
  transition = 1;
  stock_thickness = 0;
  lead_kind = 0;
}

// The stored polyline takes effect in build_boundary, and there only while use_boundary is set.
void ConstantZMethod::set_polyline(const Polyline& polyline) { boundary = polyline; }

void ConstantZMethod::reset() {
  reset_operation(*this, values.advanced, op_constant_z);
  tool = nullptr;
  climb = 1;
  spare_flag = 0;
  pick_z_range = 0;
  reserved_flag = 1;
  triangles_flipped = 0;
  inter_entry_exit = 0;
  reorder = 1;
  values.reorder_choice = 1;
  values.inter_entry_exit = 1;
}

// The direction depends on whether the shared values are loaded. If not, the operation fills them
// and the result is 0; afterwards they overwrite the operation and the result is 1. Lead and
// transition travel only in the second direction.
int16_t ConstantZMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  if (!values_loaded(op_constant_z)) {
    take_advanced_lengths(*this, a);
    values.triangles_flipped = triangles_flipped;
    values.inter_entry_exit = inter_entry_exit;
    return 0;
  }
  apply_advanced_lengths(*this, a);
  triangles_flipped = values.triangles_flipped;
  inter_entry_exit = values.inter_entry_exit;
  lead_kind = lead_kind_of_choice(a.lead_choice);
  transition = transition_of_choice(a.transition_choice, 1);
  return 1;  // the ordering is not exchanged
}

int16_t ConstantZMethod::edit_advanced() {
  AdvancedShown shown = advanced_shown(*this, values.advanced);
  // The widgets write to these copies, so a cancelled dialog leaves the shared values and the
  // operation's ordering and flags alone.
  int16_t reorder_choice = values.reorder_choice, flipped = values.triangles_flipped,
          entry_exit = values.inter_entry_exit;
  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* columns = kui_create_row(root, 0);
  add_advanced_lengths(kui_create_column(columns, 0), shown);
  KuiWidget* right = kui_create_column(columns, 0);
  kui_create_text(right, frame_msg(msg_pass_order));
  kui_create_radio_button(right, frame_msg(msg_level_by_level), &reorder_choice, 1);
  kui_create_radio_button(right, frame_msg(msg_region_by_region), &reorder_choice, 2);
  add_lead_choice(right, shown);
  add_transition_choice(right, shown, false);
  kui_create_check_box(root, frame_msg(msg_flipped_triangles), &flipped);
  kui_create_check_box(root, frame_msg(msg_entry_exit_between_passes), &entry_exit);
  if (kui_manage_dialog(root, 264, frame_msg(msg_constant_z_advanced)) != 1) return 0;
  // Has to come before the lines below, which read lengths, lead and transition back from
  // values.advanced.
  confirm_advanced(*this, values.advanced, shown);
  values.reorder_choice = reorder_choice;
  values.triangles_flipped = flipped;
  values.inter_entry_exit = entry_exit;
  apply_advanced_lengths(*this, values.advanced);
  // Choice 1, level by level, is order 0 for the engine; choice 2, region by region, is 1.
  reorder = reorder_choice == 1 ? 0 : 1;
  lead_kind = lead_kind_of_choice(values.advanced.lead_choice);
  transition = transition_of_choice(values.advanced.transition_choice, 1);
  triangles_flipped = flipped;
  inter_entry_exit = entry_exit;
  return 1;
}

int16_t ConstantZMethod::edit_parameters(ToolShape* shape) {
  if (!values.choices_taken) take_choices(*this);
  // With defaults switched on, each opening of the dialog starts afresh. The choices are taken
  // again last, because reset has just changed climb and pick_z_range.
  if (cam_config.use_defaults) {
    reset();
    values.restart();
    take_choices(*this);
  }
  // The tool's suggestion applies only while no values are loaded, so a step kept from an earlier
  // dialog is not overwritten. It must precede the call that marks them loaded.
  if (!values_loaded(op_constant_z) && shape) values.step = z_step_for_tool(shape);
  exchange_and_mark_loaded(*this, op_constant_z);
  show_tool_and_place_clearance(*this, shape);
  box_floor = box_min.z;

  StepScallopShown shown(values);
  int16_t direction = values.direction_choice, z_box = values.pick_z_range;
  MainDialog d(*this, shape);
  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* row = kui_create_row(root, 0);
  d.step = kui_create_double_field(kui_create_column(row, 0), frame_msg(msg_z_step), &shown.step, 10);
  d.scallop = kui_create_double_field(kui_create_column(row, 0), frame_msg(msg_scallop_height), &shown.scallop, 10);
  KuiWidget* choices = kui_create_row(root, 0);
  add_step_scallop_choice(choices, d, &shown.step_choice);
  kui_create_radio_button(choices, frame_msg(msg_climb_milling), &direction, 1);
  kui_create_radio_button(choices, frame_msg(msg_conventional_milling), &direction, 2);
  d.limits.create(root, *this);
  add_z_range_box(root, d, &z_box);
  add_boundary_box(root, d, msg_use_boundary, &shown.boundary_box);
  add_start_point_and_buttons(root, d, &shown.start_box);
  // Cancel drops what was typed, but a reset to defaults or a suggested step from above stays in
  // place.
  if (!main_dialog_confirmed(root, msg_constant_z)) return 0;

  shown.confirm(values, *this);
  values.direction_choice = direction;
  values.pick_z_range = z_box;
  // compute_waterline later passes this range to the engine as the heights to cut between.
  min_z = d.limits.metres(LimitsBlock::min_z);
  max_z = d.limits.metres(LimitsBlock::max_z);
  climb = direction == 1 ? 1 : 0;
  pick_z_range = z_box;
  store_limits_xy_and_thinning(*this, d);
  return 1;
}

int16_t ConstantZMethod::setup_method(const ToolShape* shape, method_var** out) {
  kez_box* box = engine_box(*this);
  // Lowers the top of the engine's box by one z step: a top at 0.050 m with a step of 0.002 m
  // gives 48 mm. The operation's own box is unchanged.
  if (box) box->max_z = in_millimetres(box_max.z - step_over);
  kez_lead* lead = engine_lead(*this, shape);
  // These settings reach the engine by parameter number; they are not among the arguments of the
  // waterline_method call.
  kez_set_param_by_id(kez_number_milling_style, climb);
  kez_set_param_by_id(kez_number_thinning_tol, in_millimetres(thinning_tolerance));
  kez_set_param_by_id(kez_number_inter_entry_exit, inter_entry_exit);
  kez_set_param_by_id(kez_number_toolpath_reorder_type, reorder);
  set_start_parameters(*this);
  safety_distance += step_over;
  OperationContext& c = operation_context();
  // A missing engine function, box or lead gives 0, which compute_waterline reports as having no
  // method.
  if (!c.waterline_method || !box || !lead) return 0;
  return int16_t(c.waterline_method(box, lead, in_millimetres(clearance_z), in_millimetres(safety_distance),
                                    in_millimetres(tolerance), in_millimetres(step_over), in_millimetres(scallop),
                                    in_millimetres(tolerance), in_millimetres(stock_thickness), transition, 0.0,
                                    triangles_flipped, triangles_flipped, 1.0, out));
}

// Uses the stored polyline or, without one, the operation's box widened by the tool radius on
// every side: x from 0 to 0.100 with a 0.010 tool becomes -0.005 to 0.105.
int16_t ConstantZMethod::build_boundary(kez_wire** out, const ToolShape* shape) {
  OperationContext& c = operation_context();
  if (use_boundary) {
    install_boundary(&boundary, *this);
  } else {
    const double r = op_tool_diameter(shape) * 0.5;  // the operation's box stays as it is
    install_limit_rectangle(K_POINT{box_min.x - r, box_min.y - r, box_min.z - r},
                            K_POINT{box_max.x + r, box_max.y + r, box_max.z + r});
  }
  // Receives no points as arguments, so one of the two install calls has to come first.
  return c.profile_from_points && c.profile_from_points(1.0, out) ? 1 : 0;
}

int16_t ConstantZMethod::create_machining_element(uint32_t& id, const ToolShape* shape, const K_TOOLPATH& path) {
  auto* host_op = new (std::nothrow) K_CONSTANTZOP;
  // On failed allocation the 0 makes store_toolpath stop before drawing.
  if (!host_op) return 0;
  high_limit = 999999.0;
  fill_host_operation(*host_op, *this, op_constant_z, msg_constant_z);
  // The shared helper gets only the general operation, so the fields particular to constant Z are
  // copied here one by one. A new field of this kind needs its own line.
  host_op->min_z = min_z;
  host_op->max_z = max_z;
  host_op->spare_value = spare_value;
  host_op->climb = climb;
  host_op->spare_flag = spare_flag;
  host_op->pick_z_range = pick_z_range;
  host_op->triangles_flipped = triangles_flipped;
  host_op->triangles_flipped_copy = triangles_flipped;
  return store_machining(host_op, msg_constant_z, shape, path, id);
}
