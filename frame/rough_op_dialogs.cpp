// The dialogs of the 3D roughing operation: the main dialog (title 95) and the advanced one (96).
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/operation_dialog.hpp"
#include "frame/rough_op.hpp"
#include "platform/host/host_api.hpp"

namespace {

// Adds to MainDialog the widgets that the pattern hooks have to reach. The hooks receive the
// object's address as their data, so it has to live as long as the dialog; edit_parameters keeps
// it as a local for that reason.
struct RoughDialog : MainDialog {
  using MainDialog::MainDialog;
  KuiWidget* angle = nullptr;
  KuiWidget* milling[2] = {};
  int16_t pattern_now = 2;  // the pattern chosen so far, before the dialog is confirmed
};

// Spiral roughing has no stroke angle; zig-zag roughing keeps no milling choice.
void show_pattern(RoughDialog& d, bool spiral) {
  // Uses the numbers of the pattern radio buttons (1 spiral, 2 zig-zag), so that edit_advanced can
  // read this value in place of the stored choice.
  d.pattern_now = spiral ? 1 : 2;
  kui_enable(d.angle, !spiral);
  for (KuiWidget* w : d.milling) kui_enable(w, spiral);
}
void spiral_chosen(KuiWidget*, void* data) { show_pattern(*static_cast<RoughDialog*>(data), true); }
void zig_zag_chosen(KuiWidget*, void* data) { show_pattern(*static_cast<RoughDialog*>(data), false); }

// Button 54: the xy step follows the new tool.
void tool_changed(MainDialog& d) {
  // A tool 0.010 m across gives 0.005 m, which is converted to the dialog's unit before it is
  // shown. Only the xy step is rewritten; the z step keeps what was typed.
  kui_set_edit_data(d.step, lg_text(convert_from_meter(op_tool_diameter(d.tool) * 0.5)).c_str());
}

// The first definition's values (and those of every definition with "USE DEFAULTS"): both
// steps half the tool's diameter, the angle and the choices from the operation.
void take_first_values(RoughValues& v, const RoughMethod& op, const ToolShape* shape) {
  v.z_step = v.xy_step = convert_from_meter(op_tool_diameter(shape) * 0.5);
  v.angle = op.stroke_angle * radians_to_degrees;
  v.pick_z_range = op.pick_z_range;
  // Anything but 1 becomes choice 2, so the radio buttons start from a valid number.
  // edit_parameters maps the choice back to 1 or 0.
  v.direction_choice = op.mach_dir == 1 ? 1 : 2;
  v.milling_choice = op.milling_style == 1 ? 1 : 2;
  v.first_values_taken = true;
}

// The hook data here is the ramp angle field itself, not a dialog object.
void ramp_chosen(KuiWidget*, void* data) { kui_enable(static_cast<KuiWidget*>(data), 1); }
void plunge_chosen(KuiWidget*, void* data) { kui_enable(static_cast<KuiWidget*>(data), 0); }

}  // namespace

// The fields edit local copies, which reach the stored values and the operation only after
// confirmation. Cancelling returns 0 and drops them, but whatever the reset and the exchange did
// before the dialog opened remains.
int16_t RoughMethod::edit_parameters(ToolShape* shape) {
  RoughValues& v = rough_values();
  if (!v.first_values_taken) take_first_values(v, *this, shape);
  if (cam_config.use_defaults) {
    // The reset has to come first, since take_first_values reads the angle and the choices from
    // the operation.
    reset();
    take_first_values(v, *this, shape);
    v.use_boundary = v.use_start_point = 0;
  }
  exchange_and_mark_loaded(*this, op_rough);
  show_tool_and_place_clearance(*this, shape);

  // The widgets are given the addresses of these locals, so they must stay in scope until the
  // dialog has closed.
  double xy_step = shown_value(v.xy_step), z_step = shown_value(v.z_step), angle = shown_value(v.angle);
  int16_t pattern = v.pattern_choice, direction = v.direction_choice, milling = v.milling_choice;
  int16_t z_box = v.pick_z_range, boundary_box = v.use_boundary, start_box = v.use_start_point;
  RoughDialog d(*this, shape, tool_changed);
  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* row = kui_create_row(root, 0);
  KuiWidget* left = kui_create_column(row, 0);
  d.step = kui_create_double_field(left, frame_msg(msg_step_over), &xy_step, 10);
  d.angle = kui_create_double_field(left, frame_msg(msg_stroke_angle), &angle, 10);
  kui_create_double_field(kui_create_column(row, 0), frame_msg(msg_z_step), &z_step, 10);
  KuiWidget* choices = kui_create_row(root, 0);
  kui_set_hook(kui_create_radio_button(choices, frame_msg(msg_spiral_roughing), &pattern, 1), spiral_chosen, &d);
  kui_set_hook(kui_create_radio_button(choices, frame_msg(msg_zig_zag), &pattern, 2), zig_zag_chosen, &d);
  // Both direction buttons are disabled, so the direction shown is the one from the stored choice.
  kui_enable(kui_create_radio_button(choices, frame_msg(msg_forward), &direction, 1), 0);
  kui_enable(kui_create_radio_button(choices, frame_msg(msg_reverse), &direction, 2), 0);
  d.milling[0] = kui_create_radio_button(choices, frame_msg(msg_climb_milling), &milling, 1);
  d.milling[1] = kui_create_radio_button(choices, frame_msg(msg_conventional_milling), &milling, 2);
  // Sets the starting state the hooks would otherwise set only on a click. It must follow the
  // creation of the angle field and both milling buttons, whose pointers it uses.
  show_pattern(d, pattern == 1);
  d.limits.create(root, *this);
  add_z_range_box(root, d, &z_box);
  add_boundary_box(root, d, msg_use_boundary, &boundary_box);
  add_start_point_and_buttons(root, d, &start_box);
  // Lets edit_advanced see the unconfirmed pattern while this dialog is open. The pointer leads
  // into the local d, so it is cleared before either return.
  open_pattern_choice = &d.pattern_now;
  const bool confirmed = main_dialog_confirmed(root, msg_3d_roughing);
  open_pattern_choice = nullptr;
  if (!confirmed) return 0;

  v.xy_step = xy_step;
  v.z_step = z_step;
  v.angle = angle;
  v.pattern_choice = pattern;
  v.direction_choice = direction;
  v.milling_choice = milling;
  v.pick_z_range = z_box;
  v.use_boundary = boundary_box;
  v.use_start_point = start_box;
  // The operation's step_over takes the z step, while the field labelled with msg_step_over goes
  // to xy_step_over. Both are converted from the dialog's unit to metres.
  step_over = convert_to_meter(z_step);
  min_z = d.limits.metres(LimitsBlock::min_z);
  max_z = d.limits.metres(LimitsBlock::max_z);
  xy_step_over = convert_to_meter(xy_step);
  stroke_angle = angle * degrees_to_radians;
  pick_z_range = z_box;
  // The mapping runs opposite to the two choices below: pattern 2 is stored as 1 and pattern 1 as
  // 0, whereas direction and milling store choice 1 as 1.
  rough_pattern = pattern == 2 ? 1 : 0;
  mach_dir = direction == 1 ? 1 : 0;
  use_boundary = boundary_box;
  milling_style = milling == 1 ? 1 : 0;
  use_start_point = start_box;
  store_limits_xy_and_thinning(*this, d);
  return 1;
}

// Works on copies as the main dialog does, and returns 0 without changing the stored values or the
// operation when it is cancelled.
int16_t RoughMethod::edit_advanced() {
  RoughValues& v = rough_values();
  AdvancedShown shown = advanced_shown(*this, v.advanced);
  double ramp = ramp_angle;
  int16_t flipped = v.triangles_flipped, profile = v.profile_cut, island = v.island_offset;
  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* columns = kui_create_row(root, 0);
  KuiWidget* left = kui_create_column(columns, 0);
  add_advanced_lengths(left, shown);
  KuiWidget* ramp_field = kui_create_double_field(left, frame_msg(msg_ramp_angle), &ramp, 10);
  KuiWidget* right = kui_create_column(columns, 0);
  kui_create_text(right, frame_msg(msg_lead_in_and_out));
  // Both hooks take ramp_field as their data, so that field has to exist before these buttons are
  // made.
  kui_set_hook(kui_create_radio_button(right, frame_msg(msg_first_lead_kind), &shown.values.lead_choice, 1),
               plunge_chosen, ramp_field);
  kui_set_hook(kui_create_radio_button(right, frame_msg(msg_ramp), &shown.values.lead_choice, 2), ramp_chosen,
               ramp_field);
  kui_enable(kui_create_radio_button(right, frame_msg(msg_first_lead_kind + 2), &shown.values.lead_choice, 3), 0);
  // The hooks act on a click only, so the field's first state is set here from the stored choice.
  kui_enable(ramp_field, shown.values.lead_choice == 2);
  kui_create_text(right, frame_msg(msg_link_between_passes));
  const int links[] = {msg_along_surface, msg_direct, msg_at_clearance_plane, msg_along_boundary};
  for (int16_t i = 0; i < 4; ++i) {
    KuiWidget* button = kui_create_radio_button(right, frame_msg(links[i]), &shown.values.transition_choice, int16_t(i + 1));
    // Only index 1, the direct link with choice number 2, can be selected.
    if (i != 1) kui_enable(button, 0);
  }
  kui_create_check_box(root, frame_msg(msg_flipped_triangles), &flipped);
  KuiWidget* profile_box = kui_create_check_box(root, frame_msg(msg_profile_cut), &profile);
  KuiWidget* island_box = kui_create_check_box(root, frame_msg(msg_island_offset), &island);
  // The main dialog's choice may not be stored yet. With spiral stored and zig-zag just clicked,
  // pattern_now gives 2 and the island box is the one disabled.
  const int16_t pattern = open_pattern_choice ? *open_pattern_choice : v.pattern_choice;
  kui_enable(pattern == 2 ? island_box : profile_box, 0);
  if (kui_manage_dialog(root, 264, frame_msg(msg_3d_roughing_advanced)) != 1) return 0;

  // Goes first because the lengths, the lead kind and the transition below are taken from
  // v.advanced, not from shown.
  confirm_advanced(*this, v.advanced, shown);
  apply_advanced_lengths(*this, v.advanced);
  v.triangles_flipped = flipped;
  v.profile_cut = profile;
  v.island_offset = island;
  spare_flag = v.spare_flag;
  triangles_flipped = flipped;
  profile_cut = profile;
  island_offset = island;
  // The clamped angle is kept in the operation alone, so the next opening shows the clamped value
  // rather than the one typed.
  ramp_angle = clamped_ramp_angle(ramp);
  lead_kind = lead_kind_of_choice(v.advanced.lead_choice);
  transition = transition_of_choice(v.advanced.transition_choice, 1);
  return 1;
}
