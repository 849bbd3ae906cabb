// The point editor's frame: its run, the pick that every step starts with, its icons, levels,
// marks and modes.
#include "frame/toolpath_point_editor.hpp"

#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/toolpath_icons.hpp"

namespace {

// Runs one editing session on a machining's toolpath, from reading it to saving it. run() reads
// the tool, toolpath and level data, then loops: pick_point() waits for a pick, and point_mode()
// or range_operation() works on it. Results steer the loop: 1 and 3 start another round, while 0
// ends it. Both modes share picked_point, operation_icon, mode_icon and modified, and run() looks
// at modified only after the loop to decide whether to save. The drawing helpers work in the
// temporary list, where the marks have their own parents and can go without the toolpath.
constexpr uint32_t marks_parent = 1001, points_parent = 1002;
constexpr int points_shown = 20;

// Status line 0 of each range operation.
int range_prompt(int icon) {
  // An icon that is neither of the first two gets the polyline prompt.
  return icon == icon_delete_range ? msg_delete_range : icon == icon_range_feed ? msg_range_feed : msg_range_polyline;
}

}  // namespace

// level_offset() makes room for the four level icons: the mode icons stand at offset 1 without
// levels and at offset 3 with them.
int ToolpathPointEditor::column(int offset) const { return kui_icon_column_base() + icon_offset + offset; }

void ToolpathPointEditor::put_mode_icons() {
  const int l = level_offset();
  if (by_level) {
    kui_put_icon(icon_first_level, column(0), 0, 161);
    kui_put_icon(icon_last_level, column(0), 1, 162);
    kui_put_icon(icon_previous_level, column(1), 0, 164);
    kui_put_icon(icon_next_level, column(1), 1, 163);
    set_level_icons();
  }
  kui_put_icon(icon_point_mode, column(l + 1), 0, 168);
  kui_put_icon(icon_range_mode, column(l + 1), 1, 169);
  kui_press_icon(icon_point_mode, mode_icon == icon_point_mode);
  kui_press_icon(icon_range_mode, mode_icon == icon_range_mode);
}

void ToolpathPointEditor::put_range_icons() {
  const int l = level_offset();
  kui_put_icon(icon_delete_range, column(l + 3), 0, 175);
  kui_put_icon(icon_range_feed, column(l + 3), 1, 176);
  kui_put_icon(icon_range_polyline, column(l + 4), 0, 177);
  kui_put_icon(icon_end, column(l + 4), 1, 73);
  // The loop relies on the three range icons having consecutive numbers, as do the removal below
  // and the range test in pick_point().
  for (int icon = icon_delete_range; icon <= icon_range_polyline; ++icon) kui_press_icon(icon, icon == operation_icon);
}

void ToolpathPointEditor::remove_range_icons() {
  for (int icon = icon_delete_range; icon <= icon_range_polyline; ++icon) kui_remove_icon(icon);
  // Both icon sets use the same icon_end at different places, so each set takes it away with its
  // own icons.
  kui_remove_icon(icon_end);
}

void ToolpathPointEditor::put_point_icons() {
  const int l = level_offset();
  kui_put_icon(icon_modify_point, column(l + 3), 0, 3);
  kui_put_icon(icon_delete_point, column(l + 3), 1, 39);
  kui_put_icon(icon_insert_before, column(l + 4), 0, 67);
  kui_put_icon(icon_insert_after, column(l + 4), 1, 93);
  kui_put_icon(icon_points_before, column(l + 6), 0, 160);
  kui_put_icon(icon_points_after, column(l + 6), 1, 94);
  kui_put_icon(icon_end, column(l + 7), 0, 73);
}

void ToolpathPointEditor::remove_point_icons() {
  for (int icon = icon_modify_point; icon <= icon_points_after; ++icon) kui_remove_icon(icon);
  kui_remove_icon(icon_end);
}

void ToolpathPointEditor::set_level_icons() {
  // With a single level both tests hold and all four icons are disabled.
  const bool first = level_shown <= 1, last = level_shown >= level_count;
  kui_enable_icon(icon_first_level, !first);
  kui_enable_icon(icon_previous_level, !first);
  kui_enable_icon(icon_last_level, !last);
  kui_enable_icon(icon_next_level, !last);
}

// The level shown, or the whole toolpath, in the temporary list.
void ToolpathPointEditor::draw_shown() {
  // Drawing only adds to the temporary list, so callers that redraw empty the list first.
  if (by_level) toolpath.DrawNthLevel(machining_id, level_shown);
  else toolpath.DrawInCl(machining_id, 1);
}

// At either end the step icons match no branch: with 5 levels, next on level 5 leaves 5 and merely
// redraws it. Emptying the list also removes any marks.
void ToolpathPointEditor::change_level(int icon) {
  const int16_t last = level_count;
  if (icon == icon_first_level) level_shown = 1;
  else if (icon == icon_last_level) level_shown = last;
  else if (icon == icon_next_level && level_shown < last) ++level_shown;
  else if (icon == icon_previous_level && level_shown > 1) --level_shown;
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
  draw_shown();
  set_level_icons();
}

void ToolpathPointEditor::show_points_from(uint32_t p) {
  // A pick that found nothing arrives as 0 and draws nothing, so callers need not test it.
  if (p) toolpath.DrawGotoNPoints(p, points_shown);
}

// Forgets the current point but keeps picked_point, which paging and range picks still use.
void ToolpathPointEditor::drop_marks() {
  current_point = 0;
  cl_delete_parent_element(cad_cfg.temporary_list, marks_parent);
  cl_delete_parent_element(cad_cfg.temporary_list, points_parent);
  cl_redraw_clist(cad_cfg.temporary_list);
}

void ToolpathPointEditor::point_mode_status() {
  const int prompt = operation_icon == icon_delete_point    ? msg_delete_prompt
                     : operation_icon == icon_insert_before ? msg_insert_before_prompt
                     : operation_icon == icon_insert_after  ? msg_insert_after_prompt
                                                            : msg_modify_prompt;
  sb_draw_text(0, frame_msg(prompt));
}

void ToolpathPointEditor::range_status() { sb_draw_text(0, frame_msg(range_prompt(operation_icon))); }

// The operation must change with the mode, since both modes keep it in operation_icon and a range
// operation has no meaning for a single point.
void ToolpathPointEditor::to_point_mode() {
  mode_icon = icon_point_mode;
  operation_icon = icon_modify_point;
  drop_marks();
  remove_range_icons();
  kui_press_icon(icon_point_mode, 1);
  kui_press_icon(icon_range_mode, 0);
  sb_draw_text(0, frame_msg(msg_edit_points));
  sb_draw_text(1, frame_msg(msg_pick_toolpath_point));
}

// The range icons are not put here: run() puts them at the start of its next round, when it sees
// the new mode.
void ToolpathPointEditor::to_range_mode() {
  mode_icon = icon_range_mode;
  operation_icon = icon_range_feed;
  kui_press_icon(icon_point_mode, 0);
  kui_press_icon(icon_range_mode, 1);
  range_status();
  sb_draw_text(1, frame_msg(msg_range_first));
}

// The user leaves: whether to save becomes the answer to the question.
int16_t ToolpathPointEditor::leave_asking() {
  // modified no longer tells whether anything was changed after this; run() saves exactly when the
  // answer left it nonzero.
  modified = confirm_discard();
  return 0;
}

int16_t ToolpathPointEditor::pick_point() {
  // The wait cursor is off while the user picks, and its former state comes back at the end.
  const int cursor = kui_wait_cursor(0);
  int16_t result = -1;
  while (result < 0) {
    KUI_EVENT e;
    kui_get_event(&e);
    if (e.kind == kui_event_escape || e.kind == kui_event_menu) {
      result = leave_asking();
      // The event is put back so that the next reader of events still gets it after the editor has
      // ended.
      kui_put_back_event(&e);
    } else if (e.kind == kui_event_close || (e.kind == kui_event_button && e.code == 2 && !e.flag)) {
      result = leave_asking();
    } else if (e.kind == kui_event_button && e.code == 1) {
      // This may be 0 when no point is found, and the result is still 2, so callers test
      // picked_point themselves.
      picked_point = nearest_goto(e);
      result = 2;
    } else if (e.kind == kui_event_icon) {
      const int icon = e.code;
      if (icon == icon_end) {
        result = leave_asking();
      } else if (icon >= icon_first_level && icon <= icon_previous_level) {
        change_level(icon);
        // In range mode a new level gives up a first point already picked, because the caller
        // starts over on 3. In point mode the wait simply goes on.
        if (mode_icon == icon_range_mode) result = 3;
      } else if (icon == icon_point_mode && mode_icon != icon_point_mode) {
        to_point_mode();
        result = 3;
      } else if (icon == icon_range_mode && mode_icon != icon_range_mode) {
        to_range_mode();
        result = 3;
      } else if (icon >= icon_delete_range && icon <= icon_range_polyline) {
        // range_operation() waits here for its second point too, so the operation can still be
        // changed between the two picks; the one chosen last is run.
        operation_icon = int16_t(icon);
        put_range_icons();
        range_status();
      }
    }
  }
  kui_wait_cursor(cursor);
  return result;
}

int16_t ToolpathPointEditor::run() {
  K_MACH_ELEM operation_element, tool_element;
  const K_OPERATION* operation = read_operation(operation_element);
  uint32_t operation_id = 0, tool_id = 0;
  // The tool is found through the chain from machining to operation to tool; a missing step ends
  // the run before anything is drawn.
  if (!operation || !DB_get_machining_operation(machining_id, &operation_id) ||
      !DB_get_operation_tool(operation_id, &tool_id) ||
      !DB_attribute_get_mach_element(tool_id, nullptr, &tool_element) || !tool_element.tool())
    return 0;
  // Shown in the range feed dialog for a point whose own feed is 0.
  tool_feed = tool_element.tool()->feed;
  if (!DB_get_toolpath(machining_id, &toolpath)) return 0;
  // Deleting needs a point's predecessor, which the forward links alone do not give, so the back
  // links are built before any editing.
  if (!build_back_links() || !load()) {
    show_damaged_toolpath();
    return 0;
  }
  draw_shown();
  put_mode_icons();
  int16_t result = 1;
  while (result == 1 || result == 3) {
    if (mode_icon == icon_point_mode) {
      sb_draw_text(1, frame_msg(msg_pick_toolpath_point));
    } else {
      put_range_icons();
      sb_draw_text(1, frame_msg(msg_range_first));
    }
    result = pick_point();
    // On 3 the loop condition starts another round with the new mode or level; on 0 it ends the
    // loop.
    if (result != 2) continue;
    result = 1;
    // result is already 1 here, so a pick that found no point just waits for another.
    if (!picked_point) continue;
    if (mode_icon == icon_point_mode) {
      show_points_from(picked_point);
      result = point_mode();
    } else {
      result = range_operation();
    }
  }
  for (int icon : {icon_first_level, icon_last_level, icon_next_level, icon_previous_level, icon_point_mode,
                   icon_range_mode})
    kui_remove_icon(icon);
  // The point icons need no removal here, as point_mode() takes its own away before it returns.
  remove_range_icons();
  // A failed save is reported, but the run still returns 1; 0 is kept for a toolpath that could
  // not be opened.
  if (modified && !save()) kui_message_box(frame_msg(msg_box_title), 386, frame_msg(msg_save_failed));
  sb_delete_text(0);
  sb_delete_text(1);
  return 1;
}
