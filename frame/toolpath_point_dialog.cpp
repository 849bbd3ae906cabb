// The point dialog of the point editor: the current point's coordinates, feed and move type,
// edited to modify it or to insert a new point before or after it, with a preview of the path
// through the edited point and the icons that close the dialog.
#include <cmath>

#include "frame/frame_messages.hpp"
#include "frame/goto_chain.hpp"
#include "frame/shown_values.hpp"
#include "frame/toolpath_icons.hpp"
#include "frame/toolpath_point_editor.hpp"

namespace {

constexpr uint32_t preview_parent = 1003, dialog_mark_parent = 1004;
constexpr int vertex_mark_size = 8;

// The move types of the dialog's radio buttons, in their order (choices 1 to 6).
constexpr uint8_t type_choices[] = {goto_clearance, goto_approach, goto_lead_in, goto_feed, goto_lift_off, goto_retract};

int16_t choice_of(uint8_t type) {
  for (int16_t i = 0; i < 6; ++i)
    if (type_choices[i] == type) return int16_t(i + 1);
  return 0;
}

K_POINT position_of(const K_GOTO& g) { return {g.x, g.y, g.z}; }

std::u16string point_text(int message, const K_GOTO* g) {
  if (!g || is_marker(g)) return u"";
  return message_with(message, shown_length(g->x), shown_length(g->y), shown_length(g->z));
}

// The typed value in metres; a value within half the last shown decimal of what was shown is
// the exact value the field stood for.
double typed_length(double typed, double shown, double exact) {
  return std::fabs(typed - shown) <= shown_half_unit() ? exact : convert_to_meter(typed);
}

void field_hook(int, KuiWidget*, const KUI_EVENT*, void* data) { static_cast<ToolpathPointEditor*>(data)->field_edited(); }

}  // namespace

void ToolpathPointEditor::icon_hook(int, KuiWidget*, const KUI_EVENT* event, void* data) {
  if (event) static_cast<ToolpathPointEditor*>(data)->icon_pressed(event->code);
}

void ToolpathPointEditor::close_dialog(HookRequest request) {
  dialog_not_interrupted = 0;
  hook_request = request;
  KUI_EVENT close;
  close.kind = kui_event_close;
  kui_post_event(&close);
}

void ToolpathPointEditor::icon_pressed(int icon) {
  KUI_EVENT again;
  again.kind = kui_event_icon;
  again.code = int16_t(icon);
  if (icon == icon_end) {
    close_dialog(leave_editor);
  } else if (icon >= icon_first_level && icon <= icon_previous_level) {
    close_dialog(leave_mode);
    kui_post_event(&again);
  } else if (icon == icon_delete_point) {
    operation_icon = int16_t(icon);
    close_dialog(leave_mode);
  } else if (icon == icon_modify_point || icon == icon_insert_before || icon == icon_insert_after) {
    operation_icon = int16_t(icon);
    point_mode_status();
  } else if (icon == icon_points_before || icon == icon_points_after) {
    close_dialog(go_on);
    kui_post_event(&again);
  } else if (icon == icon_drop_marks) {
    drop_marks();
    close_dialog(leave_mode);
  } else if (icon == icon_point_mode || icon == icon_range_mode ||
             (icon >= icon_delete_range && icon <= icon_range_polyline)) {
    if (icon == icon_point_mode && mode_icon != icon_point_mode) to_point_mode();
    else if (icon == icon_range_mode && mode_icon != icon_range_mode) to_range_mode();
    else if (icon >= icon_delete_range) operation_icon = int16_t(icon), range_status();
    close_dialog(leave_mode);
  }
}

// The preview: the path from the predecessor through the edited point to the successor.
void ToolpathPointEditor::field_edited() {
  KLST* list = cad_cfg.temporary_list;
  cl_delete_parent_element(list, preview_parent);
  const K_GOTO* g = goto_at(current_point);
  if (!g || !fields_[0]) return;
  const K_POINT edited{convert_to_meter(kui_get_double(fields_[0])), convert_to_meter(kui_get_double(fields_[1])),
                       convert_to_meter(kui_get_double(fields_[2]))};
  const K_GOTO* before = goto_at(back_link(current_point));
  const K_GOTO* after = goto_at(g->link());
  List<K_POINT> points(8);
  if (before && !is_marker(before)) points.append(position_of(*before));
  if (operation_icon == icon_insert_after) points.append(position_of(*g));
  points.append(edited);
  if (operation_icon == icon_insert_before) points.append(position_of(*g));
  if (after && !is_marker(after)) points.append(position_of(*after));
  Polyline line;
  if (!line.create(&points)) return;
  K_ELEMENT element;
  element.parent = preview_parent;
  K_ATTRIBUTE attribute;
  init_attribute(&attribute, 20);
  cl_draw_polyline(list, &element, &attribute, &line);
  cl_highlight_parent_element(list, preview_parent, 1);
  for (uint32_t p = 1; p < points.len; ++p) cl_draw_mark(list, points.get(p), vertex_mark_size, 1, preview_parent);
}

int16_t ToolpathPointEditor::edit_point_dialog() {
  const K_GOTO* g = goto_at(current_point);
  if (!g || !choice_of(g->type())) return 0;
  const std::u16string before_text = point_text(msg_previous_point, goto_at(back_link(current_point)));
  const std::u16string this_text = point_text(msg_this_point, g);
  const std::u16string after_text = point_text(msg_next_point, goto_at(g->link()));
  const double shown[4] = {shown_length(g->x), shown_length(g->y), shown_length(g->z),
                           shown_length(g->feed != 0 ? g->feed : tool_feed)};
  double typed[4] = {shown[0], shown[1], shown[2], shown[3]};
  int16_t type_choice = choice_of(g->type());

  KuiWidget* root = kui_create_row(nullptr, 0);
  KuiWidget* values = kui_create_column(root, 0);
  kui_create_text(values, frame_msg(msg_point));
  const int labels[4] = {msg_point_x, msg_point_y, msg_point_z, msg_feed_rate};
  for (int i = 0; i < 4; ++i) {
    KuiWidget* field = kui_create_double_field(values, frame_msg(labels[i]), &typed[i], 10);
    if (i < 3) fields_[i] = field;
  }
  KuiWidget* types = kui_create_column(root, 0);
  kui_create_text(types, frame_msg(msg_move_type));
  for (int16_t i = 0; i < 6; ++i) kui_create_radio_button(types, frame_msg(msg_first_move_type + i), &type_choice, int16_t(i + 1));
  KuiWidget* texts = kui_create_column(root, 0);
  for (const std::u16string* t : {&before_text, &this_text, &after_text}) kui_create_text(texts, t->c_str());

  const K_POINT at = position_of(*g);
  cl_draw_mark(cad_cfg.temporary_list, &at, vertex_mark_size, 2, dialog_mark_parent);
  kui_put_icon(icon_drop_marks, column(level_offset() + 7), 1, 167);
  const int16_t answer =
      run_hooked_dialog(root, frame_msg(msg_edit_toolpath), {{kui_hook_icon, icon_hook}, {kui_hook_field, field_hook}}, this);
  kui_remove_icon(icon_drop_marks);
  fields_[0] = fields_[1] = fields_[2] = nullptr;
  cl_delete_parent_element(cad_cfg.temporary_list, dialog_mark_parent);
  cl_delete_parent_element(cad_cfg.temporary_list, preview_parent);
  if (answer != 1) return 0;

  K_GOTO n{};
  n.x = typed_length(typed[0], shown[0], g->x);
  n.y = typed_length(typed[1], shown[1], g->y);
  n.z = typed_length(typed[2], shown[2], g->z);
  n.feed = float(typed_length(typed[3], shown[3], g->feed));  // a feed shown from the tool's stays 0
  n.set_type(type_choice >= 1 && type_choice <= 6 ? type_choices[type_choice - 1] : g->type());
  return apply_point_edit(n);
}

int16_t ToolpathPointEditor::apply_point_edit(K_GOTO n) {
  K_GOTO* g = goto_at(current_point);
  if (!g || n == *g) return 1;
  int16_t done = 1;
  if (operation_icon == icon_modify_point) {
    const uint32_t link = g->link();
    *g = n;
    g->set_link(link);
  } else if (operation_icon == icon_insert_after) {
    done = insert_after(n);
  } else if (operation_icon == icon_insert_before) {
    done = insert_before(n);
  }
  if (!done) return 0;
  modified = 1;
  redraw_wanted = 1;
  return 1;
}

// The new point goes to the end of the list and into the chain after the current one.
int16_t ToolpathPointEditor::insert_after(K_GOTO n) {
  const uint32_t g = current_point, s = goto_at(g)->link(), k = toolpath.points->len;
  n.set_link(s);
  if (k > goto_max_position || !toolpath.AppendGoto(n)) return 0;
  goto_at(g)->set_link(k);
  set_back_link(k, g);
  if (s) set_back_link(s, k);
  return 1;
}

// Before a point with a predecessor the new point is linked in between. Before the first point
// the first position must stay first (walks start at the lowest position): a copy of the old
// first point goes to the end, and the first position takes the new values.
int16_t ToolpathPointEditor::insert_before(K_GOTO n) {
  const uint32_t g = current_point, p = back_link(g), k = toolpath.points->len;
  if (k > goto_max_position) return 0;
  if (p) {
    if (goto_at(p) == nullptr || goto_at(p)->link() != g) return 0;  // the back links do not fit the chain
    n.set_link(g);
    if (!toolpath.AppendGoto(n)) return 0;
    goto_at(p)->set_link(k);
    set_back_link(k, p);
    set_back_link(g, k);
    return 1;
  }
  const K_GOTO old_first = *goto_at(g);
  if (!toolpath.AppendGoto(old_first)) return 0;
  set_back_link(k, g);
  if (old_first.link()) set_back_link(old_first.link(), k);
  n.set_link(k);
  *goto_at(g) = n;
  return 1;
}
