/*
 * Gives the toolpath editors their common ground: reading the operation, picking a point with the
 * mouse, ordering a range and keeping back links beside the forward links. Points are named by
 * list positions that count from 1, and 0 stands for no point. The back links use the same
 * positions and exist only after build_back_links has run; until then reads give 0 and writes
 * fail. load sets by_level, on which nearest_goto and order_range rely to stay within one level.
 */
#include "frame/toolpath_editor.hpp"

#include <limits>

#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/toolpath_icons.hpp"

namespace {

// First room and growth of the back-link list.
constexpr uint32_t back_link_room = 1000;

}  // namespace

void show_damaged_toolpath() { kui_message_box(frame_msg(msg_box_title), 130, frame_msg(msg_damaged_toolpath)); }

K_GOTO* ToolpathEditor::goto_at(uint32_t p) const { return ::goto_at(toolpath.points, p); }

uint32_t ToolpathEditor::back_link(uint32_t p) const {
  const uint32_t* b = back_links ? back_links->get(p) : nullptr;
  return b ? *b : 0;
}

bool ToolpathEditor::set_back_link(uint32_t p, uint32_t predecessor) {
  return back_links && back_links->set(p, predecessor);
}

void ToolpathEditor::clear_back_link(uint32_t p) {
  // Positions count from 1 but the used flags from 0, so position 7 has its flag at used[6].
  if (back_links && back_links->valid(p)) back_links->used[p - 1] = 0;
}

int16_t ToolpathEditor::build_back_links() {
  if (!toolpath.points) return 0;
  back_links = std::make_unique<List<uint32_t>>(back_link_room);
  return toolpath.BuildBackLinkList(back_links.get());
}

const K_OPERATION* ToolpathEditor::read_operation(K_MACH_ELEM& element) const {
  uint32_t operation_id = 0;
  if (!DB_get_machining_operation(machining_id, &operation_id) ||
      !DB_attribute_get_mach_element(operation_id, nullptr, &element))
    return nullptr;
  return element.operation();
}

int16_t ToolpathEditor::run_hooked_dialog(KuiWidget* root, const char16_t* title, std::initializer_list<Hook> hooks,
                                          void* data) {
  in_dialog = 1;
  // The hooks get `data` back as their last argument, which is how a static hook function finds
  // its editor.
  for (const Hook& h : hooks) kui_install_dialog_hook(h.number, h.function, data);
  const int16_t answer = kui_manage_dialog(root, 264, title);
  in_dialog = 0;
  for (const Hook& h : hooks) kui_remove_dialog_hook(h.number);
  return answer;
}

int16_t ToolpathEditor::save() { return toolpath.Update(machining_id); }

int16_t ToolpathEditor::load() {
  K_MACH_ELEM element;
  const K_OPERATION* operation = read_operation(element);
  if (!operation) return 0;
  by_level = works_by_levels(operation->kind_code()) ? 1 : 0;
  if (!by_level) return 1;
  const int count = toolpath.points ? count_levels(*toolpath.points) : 0;
  // Checked before the count is narrowed: 32767 levels still fit, 32768 are refused.
  if (count <= 0 || count > std::numeric_limits<int16_t>::max()) return 0;
  level_count = int16_t(count);
  return 1;
}

int16_t ToolpathEditor::confirm_discard() {
  if (!modified) return 0;
  // Only answer 2 means save; any other answer leaves the changes unsaved.
  return kui_message_box(frame_msg(msg_edit_toolpath), 388, frame_msg(msg_save_changes)) == 2 ? 1 : 0;
}

// Measures each point's distance to the line through the mouse position along the viewing
// direction, so depth does not matter. Of equally near points the first on the path wins.
uint32_t ToolpathEditor::nearest_goto(const KUI_EVENT& event) {
  const int viewport = cl_win_to_viewport(event.window);
  if (viewport == -1 || !toolpath.points) return 0;
  K_POINT on_line{}, direction{};
  cl_screen_to_world_point(event.x, event.y, &on_line);
  cl_get_viewport_direction(&direction);
  vector_mul(&direction, -1);
  const List<K_GOTO>& points = *toolpath.points;
  const uint32_t from = by_level ? toolpath.level_first : 1, end = by_level ? toolpath.level_end : 0;
  uint32_t p = from;
  while (p && p < points.len && !points.get(p)) ++p;
  if (!p || p >= points.len) return 0;
  uint32_t best = 0;
  double best_distance = std::numeric_limits<double>::max();
  LinkWalk walk(points);
  // The end point is still measured before the walk stops. Without levels `end` is 0, which p
  // never equals inside the loop, so the walk follows the links to their end.
  for (; p; p = p == end ? 0 : walk.next(p)) {
    const K_GOTO& g = *points.get(p);
    if (is_marker(&g)) continue;
    const K_POINT at{g.x, g.y, g.z};
    const double d = dist_PL(&at, &on_line, &direction);
    if (d < best_distance) best = p, best_distance = d;
  }
  return walk.broken() ? 0 : best;
}

int ToolpathEditor::order_range(uint32_t& start, uint32_t& end) {
  if (!goto_at(start) || !goto_at(end)) return 0;
  const List<K_GOTO>& points = *toolpath.points;
  LinkWalk walk(points);
  // With the chain 3, 7, 5, a start of 5 and an end of 3, the walk from 5 never meets 3, so the
  // two are swapped. A start equal to the end returns at once.
  for (uint32_t p = start; p; p = walk.next(p)) {
    if (p == end) return 1;
    if (by_level && p != start && is_marker(points.get(p))) break;
  }
  if (walk.broken()) return 0;
  std::swap(start, end);
  return 1;
}
