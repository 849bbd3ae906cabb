// Range mode of the point editor: a range from a first to a second picked point is deleted,
// gets one feed, or becomes a polyline of the drawing.
#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/shown_values.hpp"
#include "frame/toolpath_conversion.hpp"
#include "frame/toolpath_icons.hpp"
#include "frame/toolpath_point_editor.hpp"

namespace {

// Carries out the three range operations on the points between two picks. range_operation() keeps
// the first pick, waits for the second through pick_point(), and has run_range_operation() choose
// the work. The operations follow the links forward from range_start to range_end, so the two
// picks must be in path order before they walk. range_reachable() is the shared walk, and it
// proves the whole range connected before it touches a point. Deleting and setting a feed change
// the toolpath and set modified, while the polyline only adds an element to the drawing.
constexpr uint32_t main_polyline_kind = 20;

}  // namespace

// Calls `visit` on every point from the range's start to its end, both included, when the
// links lead from the one to the other. False (and no visit) when they do not.
bool ToolpathPointEditor::range_reachable(bool (*visit)(K_GOTO&, void*), void* data) {
  // This first pass only tests, so a broken link cannot leave a range half changed. A range_start
  // of 0 fails at once.
  LinkWalk walk(*toolpath.points);
  uint32_t p = range_start;
  while (p && p != range_end) p = walk.next(p);
  if (!p) return false;
  // Without a visitor the call is a pure test of the links.
  if (!visit) return true;
  LinkWalk again(*toolpath.points);
  for (p = range_start;; p = again.next(p)) {
    // A visitor can stop the walk, so false may also mean that it failed partway.
    if (!visit(*goto_at(p), data)) return false;
    if (p == range_end) return true;
  }
}

bool ToolpathPointEditor::range_holds_marker() {
  bool marker = false;
  // The result is dropped: an unconnected range visits nothing and counts as holding no marker,
  // which is why delete_range() tests the links itself.
  range_reachable(
      [](K_GOTO& g, void* found) {
        if (is_marker(&g)) *static_cast<bool*>(found) = true;
        return true;
      },
      &marker);
  return marker;
}

int16_t ToolpathPointEditor::delete_range() {
  const uint32_t p = back_link(range_start);
  // The first point stays first, and the markers stay: the levels and passes are kept.
  if (p == 0 || (by_level && is_marker(goto_at(p))) || range_holds_marker()) {
    kui_message_box(frame_msg(msg_delete_range), 130, frame_msg(msg_cannot_delete));
    return 3;
  }
  // Back link and forward link must agree and the range must be connected before anything is
  // released; 0 reports broken links.
  if (!goto_at(p) || goto_at(p)->link() != range_start || !range_reachable(nullptr, nullptr)) return 0;
  const uint32_t s = goto_at(range_end)->link();
  LinkWalk walk(*toolpath.points);
  for (uint32_t q = range_start; q;) {
    // The successor is read before the position is released. Positions count from 1 and used[]
    // from 0, so point 7 clears used[6].
    const uint32_t next = q == range_end ? 0 : walk.next(q);
    toolpath.points->used[q - 1] = 0;
    clear_back_link(q);
    q = next;
  }
  // In a path 4, 7, 9, 12 with 7 to 9 deleted, 4 now links to 12 and 12 back to 4. If the range
  // ran to the end, s is 0 and 4 becomes the last point.
  goto_at(p)->set_link(s);
  if (s) set_back_link(s, p);
  modified = 1;
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
  draw_shown();
  return 1;
}

int16_t ToolpathPointEditor::set_range_feed() {
  const K_GOTO* start = goto_at(range_start);
  if (!start) return 0;
  // Taken from the point picked first, so the picks are put in path order only after the dialog.
  const double shown = shown_length(start->feed != 0 ? start->feed : tool_feed);
  double typed = shown;
  const std::u16string text = message_with(msg_first_point_feed, shown);
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_text(root, text.c_str());
  kui_create_double_field(root, frame_msg(msg_new_feed), &typed, 10);
  const int16_t answer = run_hooked_dialog(root, frame_msg(msg_edit_toolpath), {{kui_hook_icon, icon_hook}}, this);
  // 0 means a plain cancel; when an icon closed the dialog, range_operation() goes by
  // hook_request.
  if (answer != 1) return dialog_not_interrupted ? 0 : hook_request;
  const double feed = convert_to_meter(typed);
  // Both values go through the same conversion, so an untouched field compares equal. OK then
  // changes nothing, and points in the range with other feeds keep them.
  if (!off_tolerance(feed - convert_to_meter(shown))) return 1;
  if (!order_range(range_start, range_end)) return 0;
  // A pass marker's feed field holds its position, not a feed.
  float f = float(feed);
  if (!range_reachable(
          [](K_GOTO& g, void* value) {
            if (!is_marker(&g)) g.feed = *static_cast<float*>(value);
            return true;
          },
          &f))
    return 0;
  modified = 1;
  return 1;
}

int16_t ToolpathPointEditor::range_to_polyline() {
  List<K_POINT> points(256);
  if (!range_reachable(
          [](K_GOTO& g, void* list) {
            // Markers are passed over without ending the walk; a failed append ends it, and no
            // polyline is made.
            return is_marker(&g) || static_cast<List<K_POINT>*>(list)->append({g.x, g.y, g.z});
          },
          &points))
    return 0;
  Polyline line;
  if (!line.create(&points)) return 0;
  K_ELEMENT element;
  element.kind = main_polyline_kind;
  uint32_t id = 0;
  if (!DB_append_element(&element, &line, &id)) return 0;
  // The database gives the id, and the element needs it before it is drawn.
  element.id = id;
  K_ATTRIBUTE attribute;
  init_attribute(&attribute, main_polyline_kind);
  cl_draw_polyline(cad_cfg.main_list, &element, &attribute, &line);
  return 1;
}

int16_t ToolpathPointEditor::run_range_operation() {
  // The feed operation orders the range itself, after its dialog.
  if (operation_icon == icon_range_feed) return set_range_feed();
  if (!order_range(range_start, range_end)) return 0;
  return operation_icon == icon_delete_range ? delete_range() : range_to_polyline();
}

int16_t ToolpathPointEditor::range_operation() {
  sb_draw_text(1, frame_msg(msg_range_last));
  // Saved first, because the second pick overwrites picked_point.
  range_start = picked_point;
  toolpath.DrawGotoMark(range_start, 1);
  const int16_t picked = pick_point();
  // On 3 the mode or level changed, so the first pick is given up.
  if (picked == 0 || picked == 3) return picked;
  if (!picked_point) return leave_asking();
  range_end = picked_point;
  if (range_end == range_start) {
    kui_message_box(frame_msg(msg_edit_toolpath), 130, frame_msg(msg_range_of_one_point));
    drop_marks();
    return 3;
  }
  toolpath.DrawGotoMark(range_end, 0);
  dialog_not_interrupted = 1;
  const int16_t result = run_range_operation();
  drop_marks();
  // Tested before result, because an interrupted dialog's return value is a hook request and not
  // an outcome of the operation.
  if (!dialog_not_interrupted) return hook_request == leave_mode ? 1 : (leave_asking(), hook_request);
  if (result == 0) return leave_asking();
  if (redraw_wanted) {
    redraw_wanted = 0;
    cl_delete_clist(cad_cfg.temporary_list);
    cl_redraw_all();
    draw_shown();
  }
  // 1 for done and 3 for refused both keep run() going.
  return result;
}
