// The dialogs of the remachining operation: the main dialog (title 230), whose limits are shown
// but cannot be edited, and the advanced one (231), whose choices are shown but fixed.
#include "frame/advanced_dialog.hpp"
#include "frame/cam_config.hpp"
#include "frame/frame_messages.hpp"
#include "frame/operation_dialog.hpp"
#include "frame/remachining_op.hpp"
#include "platform/host/host_api.hpp"

namespace {

// Button 209: the reference tool, chosen in its own dialog.
void reference_pressed(KuiWidget*, void* data) {
  // Static, so it holds across calls: a second press while the tool dialog is still open returns
  // at once and does not open another one.
  static bool open = false;
  if (open) return;
  open = true;
  OperationContext& c = operation_context();
  // Replaces the operation's tool pointer with whatever the selection returns, and with null when
  // no selection service is installed.
  static_cast<MainDialog*>(data)->op->tool = c.select_reference_tool ? c.select_reference_tool() : nullptr;
  open = false;
}

}  // namespace

// Edits local copies of the step and style and stores them only on confirmation. The reference
// tool is the exception: its button writes to the operation at once, so cancelling this dialog
// does not undo that choice.
int16_t RemachiningMethod::edit_parameters(ToolShape* shape) {
  RemachiningValues& v = remachining_values();
  // Must precede the reading of the shared step and style, so that the fields open with the reset
  // values.
  if (cam_config.use_defaults) reset();
  exchange_and_mark_loaded(*this, op_remachining);
  show_tool_and_place_clearance(*this, shape);

  double step = shown_value(v.step);
  int16_t style = v.style_choice;
  MainDialog d(*this, shape);
  KuiWidget* root = kui_create_column(nullptr, 0);
  d.step = kui_create_double_field(root, frame_msg(msg_step_over), &step, 10);
  kui_create_push_button(root, frame_msg(msg_reference_tool), reference_pressed, &d);
  kui_create_text(root, frame_msg(msg_remachining_passes));
  KuiWidget* styles = kui_create_row(root, 0);
  for (int16_t i = 0; i < 3; ++i)
    kui_create_radio_button(styles, frame_msg(msg_first_rest_style + i), &style, int16_t(i + 1));
  d.limits.create(root, *this);
  // Disabled fields are still created and filled, because the lowest level is read back from them
  // after confirmation.
  for (KuiWidget* field : d.limits.fields) kui_enable(field, 0);
  add_advanced_and_tool_buttons(root, d);
  if (!main_dialog_confirmed(root, msg_remachining)) return 0;

  v.step = step;
  v.style_choice = style;
  use_boundary = use_start_point = 0;
  // Radio choices count from 1 and the engine's styles from 0: choice 3, pencil, is stored as 2.
  left_mach_style = int16_t(style - 1);
  step_over = convert_to_meter(step);
  min_z = d.limits.metres(LimitsBlock::min_z);
  store_limits_xy_and_thinning(*this, d);
  return 1;
}

int16_t RemachiningMethod::edit_advanced() {
  RemachiningValues& v = remachining_values();
  // The dialog works on this copy and on the local limit flag, so leaving it without confirming
  // changes neither the shared values nor the operation.
  AdvancedShown shown = advanced_shown(*this, v.advanced);
  int16_t limit = v.advanced.limit_stroke;
  KuiWidget* root = kui_create_column(nullptr, 0);
  KuiWidget* columns = kui_create_row(root, 0);
  add_advanced_lengths(kui_create_column(columns, 0), shown);
  KuiWidget* right = kui_create_column(columns, 0);
  kui_create_text(right, frame_msg(msg_lead_in_and_out));
  // The lead buttons show the current choice but are disabled one by one; their messages are
  // numbered consecutively, so the index is enough to find each text.
  for (int16_t i = 0; i < 3; ++i)
    kui_enable(kui_create_radio_button(right, frame_msg(msg_first_lead_kind + i), &shown.values.lead_choice,
                                       int16_t(i + 1)),
               0);
  kui_create_text(right, frame_msg(msg_link_between_passes));
  // These messages are listed by name instead of being counted from a first one. The position in
  // the list gives the radio choice, so the order matters.
  const int links[] = {msg_along_surface, msg_direct, msg_at_clearance_plane, msg_along_boundary};
  for (int16_t i = 0; i < 4; ++i)
    kui_enable(kui_create_radio_button(right, frame_msg(links[i]), &shown.values.transition_choice, int16_t(i + 1)), 0);
  kui_enable(kui_create_check_box(root, frame_msg(msg_limit_strokes), &limit), 0);
  if (kui_manage_dialog(root, 264, frame_msg(msg_remachining_advanced)) != 1) return 0;
  // Put into the copy before confirm_advanced, which receives the copy as the confirmed state.
  shown.values.limit_stroke = limit;
  confirm_advanced(*this, v.advanced, shown);
  // Applies the values to the operation right away, without waiting for the next
  // exchange_advanced_values.
  apply_advanced_values(*this, v.advanced, 1, &limit_stroke);
  return 1;
}
