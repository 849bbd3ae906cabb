/*
 * Builds the parts that the operations' main dialogs have in common and brings the entered limits
 * back into the operation. LimitsBlock copies the machining box into its own array in the user's
 * unit and hands the addresses to the fields; store_xy later converts those numbers to metres. The
 * hooks get the MainDialog as their data pointer, so that object must stay at one address until
 * the dialog has closed. Limit fields must exist before the check boxes are added, and the scallop
 * field before the radio buttons, because those functions switch them at once.
 */
#include "frame/operation_dialog.hpp"

#include "common/checked_format.hpp"

#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

std::u16string lg_text(double v) { return host::from_utf8(checked_string("%g", {v})); }

void LimitsBlock::create(KuiWidget* parent, const MachiningMethod& op) {
  shown[min_x] = shown_length(op.box_min.x);
  shown[max_x] = shown_length(op.box_max.x);
  shown[min_y] = shown_length(op.box_min.y);
  shown[max_y] = shown_length(op.box_max.y);
  shown[min_z] = shown_length(op.box_min.z);
  shown[max_z] = shown_length(op.box_max.z);
  kui_create_text(parent, frame_msg(msg_machining_limits));
  KuiWidget* row = kui_create_row(parent, 0);
  KuiWidget* left = kui_create_column(row, 0);
  KuiWidget* right = kui_create_column(row, 0);
  const int labels[6] = {msg_x_min, msg_x_max, msg_y_min, msg_y_max, msg_z_min, msg_z_max};
  // Even indices are the minima and go left, odd ones the maxima and go right: f = 3 is max_y,
  // right column. labels must keep the order of Field, since f indexes labels, shown and fields
  // alike.
  for (int f = 0; f < 6; ++f)
    fields[f] = kui_create_double_field(f % 2 ? right : left, frame_msg(labels[f]), &shown[f], 10);
}

void LimitsBlock::enable_xy(bool on) {
  for (Field f : {min_x, max_x, min_y, max_y}) kui_enable(fields[f], on);
}

void LimitsBlock::enable_z(bool on) {
  for (Field f : {min_z, max_z}) kui_enable(fields[f], on);
}

// Leaves z alone; a caller that wants a z limit reads it with metres(min_z) or metres(max_z).
void LimitsBlock::store_xy(MachiningMethod& op) const {
  op.box_min.x = metres(min_x);
  op.box_max.x = metres(max_x);
  op.box_min.y = metres(min_y);
  op.box_max.y = metres(max_y);
}

double LimitsBlock::metres(Field f) const { return convert_to_meter(shown[f]); }

namespace {

void boundary_checked(KuiWidget* box, void* data) {
  static_cast<MainDialog*>(data)->limits.enable_xy(!kui_get_check(box));
}

void z_range_checked(KuiWidget* box, void* data) {
  static_cast<MainDialog*>(data)->limits.enable_z(!kui_get_check(box));
}

void advanced_pressed(KuiWidget*, void* data) {
  // One flag for all dialogs: a second press while edit_advanced is still running does nothing.
  static bool open = false;
  if (open) return;
  open = true;
  static_cast<MainDialog*>(data)->op->edit_advanced();
  open = false;
}

void tool_pressed(KuiWidget*, void* data) {
  auto* d = static_cast<MainDialog*>(data);
  if (d->choosing_tool) return;
  d->choosing_tool = true;
  OperationContext& c = operation_context();
  // The selection may release the tool the dialog held: from here on only the chosen one counts.
  d->tool = c.select_tool ? c.select_tool() : nullptr;
  d->op->tool = d->tool;
  // When no tool was chosen, both tool pointers are null by now and the callback is left out.
  if (d->tool && d->tool_changed) d->tool_changed(*d);
  d->choosing_tool = false;
}

void step_chosen(KuiWidget*, void* data) { kui_enable(static_cast<MainDialog*>(data)->scallop, 0); }
void scallop_chosen(KuiWidget*, void* data) { kui_enable(static_cast<MainDialog*>(data)->scallop, 1); }

}  // namespace

void exchange_and_mark_loaded(MachiningMethod& op, OperationKind kind) {
  op.exchange_advanced_values();
  values_loaded(kind) = 1;
}

void show_tool_and_place_clearance(MachiningMethod& op, const ToolShape* shape) {
  OperationContext& c = operation_context();
  if (shape && c.show_status) c.show_status(shape);
  // Needs op.box_max.z to be set already: an offset of 0.01 over a top at 0.05 gives a plane at
  // 0.06.
  op.clearance_z = cam_config.clearance_plane_offset + op.box_max.z;
}

void add_limits_below_top(KuiWidget* parent, MainDialog& d, const MachiningMethod& op) {
  d.limits.create(parent, op);
  // enable_z switches max_z together with min_z, so adding the z range box afterwards would decide
  // this field's state anew.
  kui_enable(d.limits.fields[LimitsBlock::max_z], 0);
}

KuiWidget* add_boundary_box(KuiWidget* parent, MainDialog& d, int label, int16_t* value) {
  KuiWidget* box = kui_create_check_box(parent, frame_msg(label), value);
  kui_set_hook(box, boundary_checked, &d);
  // Brings the fields in line with the stored value before the first click: *value 1 gives
  // enable_xy(false).
  d.limits.enable_xy(!*value);
  return box;
}

KuiWidget* add_z_range_box(KuiWidget* parent, MainDialog& d, int16_t* value) {
  KuiWidget* box = kui_create_check_box(parent, frame_msg(msg_pick_z_range), value);
  kui_set_hook(box, z_range_checked, &d);
  d.limits.enable_z(!*value);
  return box;
}

void add_advanced_and_tool_buttons(KuiWidget* parent, MainDialog& d) {
  KuiWidget* buttons = kui_create_row(parent, 0);
  kui_create_push_button(buttons, frame_msg(msg_advanced), advanced_pressed, &d);
  kui_create_push_button(buttons, frame_msg(msg_change_tool), tool_pressed, &d);
}

void add_start_point_and_buttons(KuiWidget* parent, MainDialog& d, int16_t* start_box) {
  kui_create_check_box(parent, frame_msg(msg_pick_start_point_box), start_box);
  add_advanced_and_tool_buttons(parent, d);
}

void add_step_scallop_choice(KuiWidget* parent, MainDialog& d, int16_t* choice) {
  kui_set_hook(kui_create_radio_button(parent, frame_msg(msg_use_step), choice, 1), step_chosen, &d);
  kui_set_hook(kui_create_radio_button(parent, frame_msg(msg_use_scallop), choice, 2), scallop_chosen, &d);
  // Any choice other than 2 starts with the scallop field disabled.
  kui_enable(d.scallop, *choice == 2);
}

bool main_dialog_confirmed(KuiWidget* root, int title) { return kui_manage_dialog(root, 264, frame_msg(title)) == 1; }

void store_limits_xy_and_thinning(MachiningMethod& op, const MainDialog& d) {
  d.limits.store_xy(op);
  op.thinning_tolerance = cam_config.thinning_tolerance;
}
