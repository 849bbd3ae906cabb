/*
 * Moves the toolpath points that lie at the old clearance height to a new one. run reads the
 * heights, puts up two switch icons and the dialog, asks about low heights, and lets
 * apply_clearance change the points in memory before it redraws and saves. The first and last feed
 * points split the path: before_after covers the moves outside them, in_between the rapid moves
 * from one to the other. Points are linked by position, with 0 for none, and a broken link ends
 * the change with an error.
 */
#include "frame/clearance_editor.hpp"

#include <cmath>

#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/toolpath_icons.hpp"

int16_t ClearanceEditor::height_mode = 1;

namespace {

bool is_rapid(uint8_t type) { return type == goto_retract || type == goto_clearance || type == goto_approach; }

}  // namespace

int16_t ClearanceEditor::read_heights() {
  K_MACH_ELEM element;
  // The toolpath is fetched only when the operation was read; either failure ends the run before
  // icons or dialog appear.
  const K_OPERATION* operation = read_operation(element);
  if (!operation || !DB_get_toolpath(machining_id, &toolpath)) return 0;
  safety_distance = operation->safety_distance;
  clearance_height = operation->clearance_z;
  old_height = clearance_height;
  box_top = operation->box_max.z;
  // last_feed_point walks backwards and needs these links, so they are built before anything else
  // can use the path.
  if (build_back_links()) return 1;
  show_damaged_toolpath();
  return 0;
}

void ClearanceEditor::switch_status() {
  sb_draw_text(1, frame_msg(before_after && in_between ? msg_moves_both : in_between ? msg_moves_in_between : msg_moves_before_after));
}

void ClearanceEditor::icon_pressed(int icon) {
  // One of the two switches always stays on.
  if (icon == icon_before_after && (!before_after || in_between)) before_after = int16_t(!before_after);
  else if (icon == icon_in_between && (!in_between || before_after)) in_between = int16_t(!in_between);
  else return;
  kui_press_icon(icon_before_after, before_after);
  kui_press_icon(icon_in_between, in_between);
  switch_status();
}

// A height not above the top of the machining box, or less than the safety distance above it,
// is moved to only when the user says yes.
int16_t ClearanceEditor::confirm_height() {
  int text = 0;
  // Equality asks as well: with the box top at 10 and a safety distance of 2, 10 counts as in the
  // box, 12 as near it, and 12.1 passes without a question.
  if (!(new_height > box_top)) text = msg_new_height_in_box;
  else if (!(new_height > box_top + safety_distance)) text = msg_new_height_near_box;
  return !text || kui_message_box(frame_msg(msg_clearance_moves), 388, frame_msg(text)) == 2;
}

int16_t ClearanceEditor::run() {
  if (!read_heights()) return 0;
  toolpath.DrawInCl(machining_id, 1);
  const int column = kui_icon_column_base() + icon_counter;
  kui_put_icon(icon_before_after, column, 0, 178);
  kui_put_icon(icon_in_between, column, 1, 174);
  ++icon_counter;
  sb_draw_text(1, frame_msg(msg_moves_before_after));
  kui_press_icon(icon_before_after, before_after);
  kui_press_icon(icon_in_between, in_between);
  const int16_t answer = clearance_dialog();
  if (answer == 1 && modified) {
    // Cleared before the change; move_if_at_old_height sets it again when a point really moves.
    modified = 0;
    if (confirm_height()) {
      if (!apply_clearance()) {
        kui_message_box(frame_msg(msg_box_title), 130, frame_msg(msg_damaged_toolpath));
      } else if (moved_) {
        // The drawn path still has the old heights, so the temporary list is emptied and the path
        // drawn anew before the user is asked.
        cl_delete_clist(cad_cfg.temporary_list);
        cl_redraw_all();
        toolpath.DrawInCl(machining_id, 1);
        if (confirm_discard() && !save()) kui_message_box(frame_msg(msg_box_title), 386, frame_msg(msg_save_failed));
      }
    }
  }
  // Reached on every way out once the icons are up, also after Cancel or an error.
  kui_remove_icon(icon_before_after);
  kui_remove_icon(icon_in_between);
  sb_delete_text(1);
  return answer;
}

uint32_t ClearanceEditor::first_feed_point() {
  const List<K_GOTO>& points = *toolpath.points;
  LinkWalk walk(points);
  // The links give the machining order, which need not be the order of positions. 0 means no feed
  // move or a broken link, and broken_ tells the two apart.
  for (uint32_t p = first_used_position(points); p; p = walk.next(p))
    if (points.get(p)->type() == goto_feed) return p;
  broken_ = broken_ || walk.broken();
  return 0;
}

uint32_t ClearanceEditor::last_feed_point() {
  const List<K_GOTO>& points = *toolpath.points;
  LinkWalk walk(points);
  uint32_t last = first_used_position(points);
  // The forward walk finds the end of the path; from there the back links lead to the nearest feed
  // move.
  for (uint32_t p = last; p; p = walk.next(p)) last = p;
  if (walk.broken()) {
    broken_ = true;
    return 0;
  }
  // The step count ends the walk even if the back links form a ring.
  for (uint32_t p = last, steps = 0; p && steps <= points.positions(); p = back_link(p), ++steps) {
    const K_GOTO* g = points.get(p);
    if (!g) break;
    if (g->type() == goto_feed) return p;
  }
  return 0;
}

bool ClearanceEditor::at_old_height(const K_GOTO& g) const {
  // A band, not equality, so heights that differ by rounding still match; both limits belong to
  // it.
  return old_height - height_tolerance <= g.z && g.z <= old_height + height_tolerance;
}

bool ClearanceEditor::move_if_at_old_height(K_GOTO& g) {
  if (is_marker(&g) || !at_old_height(g)) return false;  // a marker's z is its pass number
  g.z = new_height;
  moved_ = true;
  modified = 1;
  return true;
}

// Tests the points from `from` along the links up to the one that links to `stop` (0: to the
// end); with `rapid_only` only retract, clearance and approach moves. False for a broken link.
bool ClearanceEditor::move_up_to(uint32_t from, uint32_t stop, bool rapid_only) {
  const List<K_GOTO>& points = *toolpath.points;
  LinkWalk walk(points);
  for (uint32_t p = from; p && p != stop; p = walk.next(p)) {
    K_GOTO& g = *toolpath.points->get(p);
    // The result is not needed here: moved_ records whether a point was changed.
    if (!rapid_only || is_rapid(g.type())) move_if_at_old_height(g);
  }
  return !walk.broken();
}

int16_t ClearanceEditor::apply_clearance() {
  moved_ = broken_ = false;
  // Both limits are found before a point is changed, so a link found broken here leaves the path
  // untouched.
  const uint32_t f = first_feed_point(), l = last_feed_point();
  if (broken_) return 0;
  const uint32_t first = first_used_position(*toolpath.points);
  if (before_after) {
    // Without a feed move f is 0, which means no stop, and the whole path counts as before.
    if (!move_up_to(first, f, false)) return 0;
    if (f) {
      LinkWalk walk(*toolpath.points);
      // Starts behind the last feed point, so that point itself is not moved.
      const uint32_t after_last = walk.next(l);
      if (walk.broken() || !move_up_to(after_last, 0, false)) return 0;
    }
  }
  // For retract, approach, feed, retract, clearance, feed, retract at positions 1 to 7, f is 3 and
  // l is 6: this tests 4 and 5, while before_after takes 1, 2 and 7.
  if (in_between && !move_up_to(f ? f : first, l, true)) return 0;
  // Finding no point is not an error: the user is told, and run skips the redraw and the save
  // because moved_ is false.
  if (!moved_) kui_message_box(frame_msg(msg_clearance_moves), 130, frame_msg(msg_no_point_at_height));
  return 1;
}
