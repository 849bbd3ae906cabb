// Point mode of the point editor: picks among the marked points run the chosen operation, and
// the paging icons mark the twenty points before or after.
#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/toolpath_icons.hpp"
#include "frame/toolpath_point_editor.hpp"

namespace {

constexpr uint32_t marks_parent = 1001, points_parent = 1002;
constexpr int page = 20, page_mark_size = 16, tick_size = 4, tick_colour = 10;

}  // namespace

// Marks the points before the picked one, up to a page of them (by level not across a marker);
// the picked point becomes the first of them.
void ToolpathPointEditor::page_back() {
  uint32_t p = picked_point, reached = 0;
  int marked = 0;
  for (uint32_t steps = 0; marked < page && steps < toolpath.points->positions(); ++steps) {
    p = back_link(p);
    const K_GOTO* g = goto_at(p);
    if (!g || (by_level && is_marker(g))) break;
    if (is_marker(g)) continue;
    const K_POINT at{g->x, g->y, g->z};
    cl_draw_mark(cad_cfg.temporary_list, &at, page_mark_size, 1, marks_parent);
    cl_draw_point(cad_cfg.temporary_list, &at, 1, points_parent, p);
    reached = p;
    ++marked;
  }
  if (!reached) return;
  picked_point = reached;
  if (marked < 2) return;
  // The tick shows which way the path runs from the new first point.
  const K_GOTO* from = goto_at(picked_point);
  LinkWalk walk(*toolpath.points);
  uint32_t next = walk.next(picked_point);
  while (is_marker(goto_at(next))) next = walk.next(next);
  if (const K_GOTO* to = goto_at(next)) {
    const K_POINT a{from->x, from->y, from->z}, b{to->x, to->y, to->z};
    cl_draw_direction(cad_cfg.temporary_list, &a, &b, tick_size, tick_colour, marks_parent);
  }
}

// Shows the next page of points when a whole page follows the picked point.
void ToolpathPointEditor::page_forward() {
  LinkWalk walk(*toolpath.points);
  uint32_t p = picked_point;
  for (int counted = 0; counted < page && p;) {
    p = walk.next(p);
    const K_GOTO* g = goto_at(p);
    if (!g || (by_level && is_marker(g))) return;
    if (!is_marker(g)) ++counted;
  }
  if (!p) return;
  drop_marks();
  picked_point = p;
  show_points_from(p);
}

// After a point was changed or deleted: the new state drawn when that is wanted.
void ToolpathPointEditor::redraw_after_edit() {
  sb_draw_text(1, frame_msg(msg_point_edited));
  if (!redraw_wanted) return;
  redraw_wanted = 0;
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
  draw_shown();
  show_points_from(picked_point);
}

// A pick in point mode: a marked point gets the chosen operation, any other pick marks the
// page from the nearest point. Sets `leave` with the mode's result.
int16_t ToolpathPointEditor::pick_marked(const KUI_EVENT& e, bool& leave) {
  K_POINT at{};
  cl_screen_to_world_point(e.x, e.y, &at);
  const int viewport = cl_win_to_viewport(e.window);
  uint32_t id = 0;
  if (viewport == -1 ||
      !cl_search(cad_cfg.temporary_list, &at, cl_pixels_to_world(viewport, cad_cfg.pick_size), nullptr, &id)) {
    drop_marks();
    picked_point = nearest_goto(e);
    show_points_from(picked_point);
    return 0;
  }
  current_point = id;
  if (operation_icon == icon_delete_point) {
    const int16_t deleted = delete_point();
    if (!deleted) {
      leave = true;  // without asking: the editor saves what was changed
      return 0;
    }
    if (deleted == 1) redraw_after_edit();
    return 0;
  }
  dialog_not_interrupted = 1;
  const int16_t edited = edit_point_dialog();
  if (!dialog_not_interrupted) {
    if (hook_request == go_on) return 0;
    leave = true;
    if (hook_request == leave_mode) return 1;
    return leave_asking();
  }
  if (!edited) {
    leave = true;
    return leave_asking();
  }
  redraw_after_edit();
  return 0;
}

int16_t ToolpathPointEditor::point_mode() {
  point_mode_status();
  put_point_icons();
  int16_t result = 0;
  bool leave = false;
  while (!leave) {
    KUI_EVENT e;
    kui_get_event(&e);
    const bool icon = e.kind == kui_event_icon;
    if (e.kind == kui_event_escape || e.kind == kui_event_menu) {
      kui_put_back_event(&e);
      result = leave_asking(), leave = true;
    } else if (e.kind == kui_event_close || (e.kind == kui_event_button && e.code == 2 && !e.flag) ||
               (icon && e.code == icon_end)) {
      result = leave_asking(), leave = true;
    } else if (e.kind == kui_event_button && e.code == 1) {
      result = pick_marked(e, leave);
    } else if (icon && e.code >= icon_first_level && e.code <= icon_previous_level) {
      change_level(e.code);
      result = 1, leave = true;
    } else if (icon && e.code >= icon_modify_point && e.code <= icon_insert_after) {
      operation_icon = int16_t(e.code);
      point_mode_status();
    } else if (icon && e.code == icon_points_before) {
      page_back();
    } else if (icon && e.code == icon_points_after) {
      page_forward();
    } else if (icon && e.code == icon_drop_marks) {
      drop_marks();
      cl_redraw_all();
      sb_draw_text(0, frame_msg(msg_edit_points));
      result = 1, leave = true;
    } else if (icon && e.code == icon_range_mode) {
      drop_marks();
      to_range_mode();
      result = 1, leave = true;
    }
  }
  remove_point_icons();
  return result;
}
