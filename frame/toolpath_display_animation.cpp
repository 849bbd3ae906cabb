// The animation of the toolpath display: the moves drawn piece by piece with the tool outline at
// the end of each piece. A move has the type of the point it starts at; pass markers are no
// points, the move runs across them with the type of the point before.
#include <cmath>

#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/shown_values.hpp"
#include "frame/tool_preview.hpp"
#include "frame/toolpath_display.hpp"

namespace {

// A move is drawn in at most this many pieces, so a damaged point far away cannot keep the
// display drawing for ever.
constexpr double most_pieces = 10000;

constexpr int line_element = 2;

K_POINT position_of(const K_GOTO& g) { return {g.x, g.y, g.z}; }

void draw_piece(const K_POINT& from, const K_POINT& to, int colour, int style) {
  K_ELEMENT element;
  element.kind = line_element;
  K_ATTRIBUTE attribute;
  init_attribute(&attribute, line_element);
  attribute.colour = uint8_t(colour);
  attribute.style = uint16_t(style);
  cl_draw_line(cad_cfg.temporary_list, &element, &attribute, &from, &to);
}

}  // namespace

ToolpathDisplay::Style ToolpathDisplay::style_of(uint8_t carry) const {
  switch (carry) {
    case goto_feed: case goto_lead_in: case goto_lift_off: return {toolpath_colour_, 0};
    case goto_retract: return {1, 3};
    case goto_clearance: return {2, 3};
    case goto_approach: return {3, 3};
    default: return last_style_;
  }
}

void ToolpathDisplay::show_position(const K_GOTO& g) {
  std::u16string text;
  for (auto [label, value] : {std::pair{msg_status_x, g.x}, std::pair{msg_status_y, g.y}, std::pair{msg_status_z, g.z}})
    text.append(u" ").append(frame_msg(label)).append(fixed_text(shown_length(value)));
  sb_draw_text(1, text.c_str());
}

int16_t ToolpathDisplay::animate_toolpath() {
  set_tool_preview(outline_.get());
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
  const List<K_GOTO>& points = *toolpath_.points;
  LinkWalk walk(points);
  uint32_t p = first_used_position(points);
  while (is_marker(points.get(p))) p = walk.next(p);
  if (walk.broken()) return 0;
  if (!p) {  // nothing to draw
    clear_tool_preview();
    return 1;
  }
  const K_GOTO& first = *points.get(p);
  return animate_from(p, position_of(first), first.type(), -1);
}

int16_t ToolpathDisplay::animate_level() {
  set_tool_preview(outline_.get());
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
  uint32_t p = 0;
  K_POINT prev{};
  uint8_t carry = 0;
  int markers_to_pass = 0;
  if (!start_of_level(p, prev, carry, markers_to_pass)) return 0;
  if (!p) {
    clear_tool_preview();
    return 1;
  }
  return animate_from(p, prev, carry, markers_to_pass);
}

// Where the walk over level `level_` starts: `p` is the point the first move starts from (or,
// with `prev` from elsewhere, the marker whose successor the first move reaches); 0 for an empty
// level. Level 1 also holds the points before the first marker and passes that marker once. A
// later level starts after its marker, with the move from the point that links to the marker
// (after point edits it may not be the point the marker once named); without one, from the
// marker's successor with its own type.
int16_t ToolpathDisplay::start_of_level(uint32_t& p, K_POINT& prev, uint8_t& carry, int& markers_to_pass) {
  const List<K_GOTO>& points = *toolpath_.points;
  bool broken = false;
  uint32_t marker = first_marker(points, broken);
  if (broken || !marker) return 0;
  for (int k = 1; k < level_ && marker; ++k) marker = next_marker(points, marker, broken);
  if (broken || !marker) return 0;
  uint32_t before = 0;
  if (level_ <= 1) {
    const uint32_t first = first_used_position(points);
    markers_to_pass = first == marker ? 0 : 1;
    if (first != marker) before = first;
  } else {
    markers_to_pass = 0;
    before = position_linking_to(points, marker, broken);
    if (broken) return 0;
    if (is_marker(points.get(before))) before = 0;  // the level before is empty
  }
  if (before) {
    p = level_ <= 1 ? before : marker;
    prev = position_of(*points.get(before));
    carry = points.get(before)->type();
    return 1;
  }
  p = points.get(marker)->link();
  const K_GOTO* successor = points.get(p);
  if (p && !successor) return 0;
  if (is_marker(successor)) p = 0;  // an empty level
  if (p) prev = position_of(*successor), carry = successor->type();
  return 1;
}

int16_t ToolpathDisplay::animate_from(uint32_t p, K_POINT prev, uint8_t carry, int markers_to_pass) {
  const List<K_GOTO>& points = *toolpath_.points;
  K_ATTRIBUTE attribute;
  toolpath_colour_ = DB_attribute_get(machining_, &attribute) ? attribute.colour : 7;
  last_style_ = {toolpath_colour_, 0};  // before any style: a solid line in the toolpath's colour
  LinkWalk walk(points);
  for (p = walk.next(p); p; p = walk.next(p)) {
    const K_GOTO& g = *points.get(p);
    if (is_marker(&g)) {
      if (markers_to_pass == 0) break;
      if (markers_to_pass > 0) --markers_to_pass;
      continue;
    }
    show_position(g);
    last_style_ = style_of(carry);
    const K_POINT from = prev;
    prev = position_of(g);
    if (!draw_segment(from, prev)) break;
    carry = g.type();
  }
  clear_tool_preview();
  return walk.broken() ? 0 : 1;
}

int16_t ToolpathDisplay::draw_segment(K_POINT start, K_POINT end) {
  for (;;) {
    const double dx = end.x - start.x, dy = end.y - start.y, dz = end.z - start.z;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    K_POINT previous = start;
    bool restarted = false;
    if (len > step_) {
      const double n = std::floor(std::min(len / step_, most_pieces));
      const double d = len / n;
      for (double i = 1; i < n; ++i) {
        const K_POINT at{start.x + dx * d * i / len, start.y + dy * d * i / len, start.z + dz * d * i / len};
        draw_tool_preview_at(at);
        draw_piece(previous, at, last_style_.colour, last_style_.style);
        previous = at;
        const double step_before = step_;
        if (!poll_display_events()) return 0;
        if (step_ != step_before) {
          start = at;  // the rest of the move is drawn with the new step
          restarted = true;
          break;
        }
      }
    }
    if (restarted) continue;
    draw_tool_preview_at(end);
    draw_piece(previous, end, last_style_.colour, last_style_.style);
    return poll_display_events();
  }
}
