#pragma once
// ToolpathPointEditor (menu command 18): in point mode the user picks a point and modifies it,
// deletes it or inserts a point before or after it, and pages twenty points at a time; in range
// mode the user picks two points and deletes the range, sets its feed or makes a polyline of it.
// A level-based toolpath is edited one level at a time. Marks go into the temporary list under
// parents 1001 (marks) and 1002 (the points a pick finds), the dialog's preview under 1003.
#include "frame/toolpath_editor.hpp"

class ToolpathPointEditor : public ToolpathEditor {
 public:
  // What the icon hook asked for when it closed a dialog.
  enum HookRequest : int16_t { leave_editor = 0, leave_mode = 1, go_on = 2 };

  int16_t run() override;

  // Waits for a pick: 0 leave, 2 a point was picked (picked_point), 3 the mode or level changed.
  int16_t pick_point();
  // The point operations on the picked point's marks: 0 leave, 1 or 3 go on.
  int16_t point_mode();
  // A range from the picked point to a second pick: 0 leave, 1 or 3 go on.
  int16_t range_operation();
  // The dialog on the current point (modify, insert before, insert after): 1 after OK, 0 on
  // cancel, a closing icon or an error.
  int16_t edit_point_dialog();
  // Deletes the current point. 1 done; 3 refused (a head whose successor is a marker, or the
  // only point); 0 when the current point is no point or a link is broken.
  int16_t delete_point();
  int16_t delete_range();
  int16_t set_range_feed();
  int16_t range_to_polyline();

  float tool_feed = 0;
  uint32_t current_point = 0, picked_point = 0, range_start = 0, range_end = 0;
  int16_t operation_icon = 457, mode_icon = 464, level_shown = 1;
  int16_t dialog_not_interrupted = 1, redraw_wanted = 0, icon_offset = 0;
  HookRequest hook_request = leave_editor;

  // The host's dialog hooks: an icon pressed while a point or feed dialog is open (`data` the
  // editor), and what they call.
  static void icon_hook(int hook, KuiWidget* widget, const KUI_EVENT* event, void* data);
  void icon_pressed(int icon);
  void field_edited();

 private:
  int level_offset() const { return by_level ? 2 : 0; }
  int column(int offset) const;
  void put_mode_icons();
  void put_range_icons();
  void remove_range_icons();
  void put_point_icons();
  void remove_point_icons();
  void set_level_icons();
  void change_level(int icon);
  void draw_shown();
  void show_points_from(uint32_t p);
  void drop_marks();
  void point_mode_status();
  void range_status();
  void to_point_mode();
  void to_range_mode();
  int16_t leave_asking();
  int16_t pick_marked(const KUI_EVENT& e, bool& leave);
  void redraw_after_edit();
  void page_back();
  void page_forward();
  void close_dialog(HookRequest request);
  int16_t apply_point_edit(K_GOTO n);
  int16_t insert_after(K_GOTO n);
  int16_t insert_before(K_GOTO n);
  int16_t delete_head(uint32_t s);
  bool range_reachable(bool (*visit)(K_GOTO&, void*), void* data);
  int16_t run_range_operation();
  bool range_holds_marker();

  // Fields of the open point dialog, for the preview.
  KuiWidget* fields_[3] = {};
};
