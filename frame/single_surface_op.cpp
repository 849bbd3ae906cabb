/*
 * Carries a single-surface operation from the user's choices to the host's machining record.
 * edit_parameters picks the face, runs the main dialog and writes the confirmed settings into the
 * operation. The advanced settings pass through a values object shared by all operations of this
 * kind, and exchange_advanced_values decides which side supplies them. The setup methods then hand
 * the operation to the common drive-curve code, and create_machining_element stores a finished
 * path with the settings that produced it.
 */
#include "frame/single_surface_op.hpp"

#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/drive_curve_op.hpp"
#include "frame/frame_messages.hpp"
#include "frame/operation_dialog.hpp"
#include "platform/host/host_api.hpp"

namespace {

SingleSurfaceValues values;

// The face to machine; 0 when the pick is abandoned.
uint32_t pick_machined_face() {
  PICK_PAR pick;
  pick.level = cad_cfg.pick_level;
  return pick_face(&pick, frame_msg(msg_single_surface)) ? pick.id : 0;
}

// Fields 190 to 194 and the choice of the curves' direction.
void add_iso_curve_fields(KuiWidget* root, SingleSurfaceMethod& op) {
  KuiWidget* row = kui_create_row(root, 0);
  KuiWidget* left = kui_create_column(row, 0);
  KuiWidget* right = kui_create_column(row, 0);
  // These fields are bound to the operation's own members, so nothing has to be copied back after
  // confirmation, unlike the zig-zag and start point choices.
  kui_create_double_field(left, frame_msg(msg_first_parameter_from), &op.first_start, 10);
  kui_create_double_field(left, frame_msg(msg_second_parameter_from), &op.second_start, 10);
  kui_create_double_field(left, frame_msg(msg_curve_step), &op.curve_step, 10);
  kui_create_double_field(right, frame_msg(msg_first_parameter_to), &op.first_end, 10);
  kui_create_double_field(right, frame_msg(msg_second_parameter_to), &op.second_end, 10);
  KuiWidget* choices = kui_create_row(root, 0);
  kui_create_radio_button(choices, frame_msg(msg_curves_along_first), &op.iso_direction, 1);
  kui_create_radio_button(choices, frame_msg(msg_curves_along_second), &op.iso_direction, 2);
}

}  // namespace

SingleSurfaceValues& single_surface_values() { return values; }

SingleSurfaceMethod::SingleSurfaceMethod() {
  transition = 1;
  boundary_c = 1;
  stock_thickness = 0;
  lead_kind = 0;
}

void SingleSurfaceMethod::reset() {
  reset_operation(*this, values.advanced, op_single_surface);
  first_start = second_start = 0;
  first_end = second_end = 1;
  // A fraction of the parameter range, like the limits above: 0.1 is a tenth of the range.
  curve_step = 0.1;
  spline_tolerance = 1e-6;
  zig_zag = 1;
  limit_stroke = 1;
  iso_direction = 1;
  spline_option_a = spline_option_b = 0;
}

// The first exchange fills the shared values from the operation and returns 0. Once they are
// loaded the copy runs the other way and returns 1, so a new operation takes over the last
// advanced settings.
int16_t SingleSurfaceMethod::exchange_advanced_values() {
  AdvancedValues& a = values.advanced;
  if (!values_loaded(op_single_surface)) {
    take_advanced_lengths(*this, a);
    values.zig_zag_choice = zig_zag == 1 ? 1 : 2;
    return 0;
  }
  apply_advanced_lengths(*this, a);
  lead_kind = lead_kind_of_choice(a.lead_choice);
  transition = transition_of_choice(a.transition_choice, 1);
  return 1;
}

int16_t SingleSurfaceMethod::edit_advanced() {
  AdvancedLayout layout;
  layout.title = msg_single_surface_advanced;
  layout.fourth_transition = 1;
  layout.fourth_enabled = false;
  // limit_stroke is passed by address because it belongs to this operation and not to the shared
  // advanced values.
  return run_advanced_dialog(*this, values.advanced, layout, &limit_stroke);
}

int16_t SingleSurfaceMethod::edit_parameters(ToolShape* shape) {
  sb_draw_text(0, frame_msg(msg_single_surface));
  if (cam_config.use_defaults) {
    reset();
    values.use_start_point = 0;
  }
  exchange_and_mark_loaded(*this, op_single_surface);
  // The kernel's tag 0 stands for no face, so an abandoned pick ends here before any dialog is
  // built.
  if (!(face = pick_machined_face())) return 0;
  show_tool_and_place_clearance(*this, shape);
  min_z = box_min.z;

  // Copies, so that cancelling leaves the shared choices as they were.
  int16_t zig_zag_choice = values.zig_zag_choice, start_box = values.use_start_point;
  MainDialog d(*this, shape);
  KuiWidget* root = kui_create_column(nullptr, 0);
  add_iso_curve_fields(root, *this);
  KuiWidget* choices = kui_create_row(root, 0);
  kui_create_radio_button(choices, frame_msg(msg_zig_zag), &zig_zag_choice, 1);
  kui_create_radio_button(choices, frame_msg(msg_one_way), &zig_zag_choice, 2);
  d.limits.create(root, *this);
  add_start_point_and_buttons(root, d, &start_box);
  if (!main_dialog_confirmed(root, msg_single_surface)) return 0;

  values.zig_zag_choice = zig_zag_choice;
  values.use_start_point = start_box;
  use_start_point = start_box;
  // The lower limit goes to both members: setup_method and create_machining_element pass min_z,
  // while the box carries the same height as its bottom.
  min_z = box_min.z = d.limits.metres(LimitsBlock::min_z);
  box_max.z = d.limits.metres(LimitsBlock::max_z);
  // Choice 2, one way, is stored as 0; exchange_advanced_values maps it back to 2.
  zig_zag = zig_zag_choice == 1 ? 1 : 0;
  store_limits_xy_and_thinning(*this, d);
  return 1;
}

int16_t SingleSurfaceMethod::setup_method(const ToolShape* shape, method_var** out) {
  return setup_curve_method(*this, shape, min_z, limit_stroke, out);
}

int16_t SingleSurfaceMethod::setup_boundary(const Polyline* polyline, method_var* record, driver** out) {
  return setup_curve_driver(*this, polyline, record, out);
}

int16_t SingleSurfaceMethod::create_machining_element(uint32_t& id, const ToolShape* shape,
                                                      const K_TOOLPATH& path) {
  // The non-throwing new gives null when memory runs out, which is reported as 0. After a
  // successful allocation the object is handed to store_machining and not used here again.
  auto* host_op = new (std::nothrow) K_SINGLESURFOP;
  if (!host_op) return 0;
  fill_curve_operation(*host_op, *this, op_single_surface, msg_single_surface, min_z);
  host_op->zig_zag = zig_zag;
  host_op->limit_stroke = limit_stroke;
  return store_machining(host_op, msg_single_surface, shape, path, id);
}
