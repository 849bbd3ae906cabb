// The dialog of the clearance editor, with its hooks: the two switch icons, a pick that takes
// the old height from a point, and the dialog's handle.
#include <charconv>

#include "frame/clearance_editor.hpp"
#include "frame/frame_messages.hpp"
#include "frame/shown_values.hpp"
#include "frame/toolpath_conversion.hpp"

namespace {

// Tags the marks of this dialog, so that deleting by the tag leaves other marks in the temporary
// list alone.
constexpr uint32_t marks_parent = 1001;
constexpr int mark_size = 8;

// The hooks are plain functions; data is the this pointer that clearance_dialog hands to
// run_hooked_dialog.
ClearanceEditor& editor(void* data) { return *static_cast<ClearanceEditor*>(data); }

void icon_hook(int, KuiWidget*, const KUI_EVENT* event, void* data) {
  if (event) editor(data).icon_pressed(event->code);
}

void mouse_hook(int, KuiWidget*, const KUI_EVENT* event, void* data) {
  if (event) editor(data).mouse_pressed(*event);
}

// Gives the editor its dialog handle, without which mouse_pressed ignores picks.
void creation_hook(int, KuiWidget* dialog, const KUI_EVENT*, void* data) { editor(data).dialog_made(dialog); }

// "%.5f" in the C locale.
std::u16string five_decimals(double v) {
  // The largest double has 309 digits before the point, so with sign, point and five decimals it
  // needs 316 characters and to_chars cannot run out of room.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 5).ptr;
  return host::from_utf8(std::string(text, end));
}

}  // namespace

void ClearanceEditor::mouse_pressed(const KUI_EVENT& event) {
  if (event.code != 1 || event.flag || !dialog_handle || !old_height_field_) return;
  const uint32_t p = nearest_goto(event);
  const K_GOTO* g = goto_at(p);
  if (!g) return;
  // The earlier mark goes first, so one mark at most shows which point gave the height.
  cl_delete_marks(cad_cfg.temporary_list, marks_parent);
  // The field shows user units, while the mark below is drawn at the point's own coordinates.
  kui_set_edit_data(old_height_field_, five_decimals(convert_from_meter(g->z)).c_str());
  const K_POINT at{g->x, g->y, g->z};
  cl_draw_mark(cad_cfg.temporary_list, &at, mark_size, 1, marks_parent);
}

int16_t ClearanceEditor::clearance_dialog() {
  const std::u16string top_text = message_with(msg_box_top, shown_length(box_top));
  const std::u16string clearance_text = message_with(msg_clearance_height, shown_length(clearance_height));
  const std::u16string safety_text = message_with(msg_safety_distance_is, shown_length(safety_distance));
  // Both fields start with the same number, so OK without typing gives a difference of 0 in
  // absolute mode.
  double old_typed = shown_length(old_height), new_typed = old_typed;
  height_mode = 1;

  KuiWidget* root = kui_create_row(nullptr, 0);
  KuiWidget* heights = kui_create_column(root, 0);
  kui_create_text(heights, frame_msg(msg_heights));
  for (const std::u16string* t : {&top_text, &clearance_text, &safety_text}) kui_create_text(heights, t->c_str());
  KuiWidget* old_column = kui_create_column(root, 0);
  old_height_field_ = kui_create_double_field(old_column, frame_msg(msg_old_height), &old_typed, 10);
  kui_create_separator(root);
  KuiWidget* new_column = kui_create_column(root, 0);
  kui_create_double_field(new_column, frame_msg(msg_new_height), &new_typed, 10);
  kui_create_text(new_column, u"");
  kui_create_radio_button(new_column, frame_msg(msg_height_absolute), &height_mode, 1);
  kui_create_radio_button(new_column, frame_msg(msg_height_increment), &height_mode, 2);

  const int16_t answer = run_hooked_dialog(
      root, frame_msg(msg_clearance_moves),
      {{kui_hook_icon, icon_hook}, {kui_hook_mouse, mouse_hook}, {kui_hook_created, creation_hook}}, this);
  // The field and the handle belong to the closed dialog; cleared, they make mouse_pressed return
  // early.
  old_height_field_ = nullptr;
  dialog_handle = nullptr;
  // Leaving by another answer keeps old_height and new_height, though height_mode may have
  // changed.
  if (answer != 1) return 0;
  old_height = convert_to_meter(old_typed);
  const double typed = convert_to_meter(new_typed);
  // In mode 2 the number is an increment: old 50 and typed 5 give 55. In mode 1 the typed number
  // is the new height itself, and the change is its distance from the old one.
  if (height_mode == 2) {
    if (off_tolerance(typed)) modified = 1;
    new_height = old_height + typed;
  } else {
    if (off_tolerance(old_height - typed)) modified = 1;
    new_height = typed;
  }
  return 1;
}
