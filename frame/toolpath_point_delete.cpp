// Deleting one point of the point editor.
#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/toolpath_point_editor.hpp"

namespace {

// The box of a deletion that would take a point the toolpath cannot lose.
void refuse_deletion() { kui_message_box(frame_msg(msg_delete_range), 130, frame_msg(msg_cannot_delete)); }

}  // namespace

// The first point is deleted by moving its successor into the first position: every walk starts
// at the lowest position, so a later position must not become the first (points linked after
// the first by inserts would drop out of the path).
int16_t ToolpathPointEditor::delete_head(uint32_t s) {
  const uint32_t head = current_point;
  K_GOTO* successor = goto_at(s);
  if (!successor || is_marker(successor)) {
    refuse_deletion();  // the only point, or a level's marker right after it
    return 3;
  }
  const uint32_t after = successor->link();
  *goto_at(head) = *successor;
  toolpath.points->used[s - 1] = 0;
  clear_back_link(s);
  if (after) set_back_link(after, head);
  if (picked_point == head || picked_point == s) picked_point = head;
  current_point = head;
  return 1;
}

int16_t ToolpathPointEditor::delete_point() {
  const uint32_t g = current_point;
  const K_GOTO* point = goto_at(g);
  if (!point) return 0;
  const uint32_t s = point->link(), p = back_link(g);
  if (s && !goto_at(s)) return 0;
  if (p == 0) {
    if (g != first_used_position(*toolpath.points)) return 0;  // no predecessor, yet not the first point
    const int16_t done = delete_head(s);
    if (done == 1) modified = 1, redraw_wanted = 1;
    return done;
  }
  if (!goto_at(p) || goto_at(p)->link() != g) return 0;
  toolpath.points->used[g - 1] = 0;
  goto_at(p)->set_link(s);
  if (s) set_back_link(s, p);
  clear_back_link(g);
  current_point = p;
  if (picked_point == g) picked_point = p;
  modified = 1;
  redraw_wanted = 1;
  return 1;
}
