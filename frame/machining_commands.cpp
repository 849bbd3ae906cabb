/*
 * Carries out the hide and delete commands and the redrawing of shown toolpaths. Both commands
 * follow one path: prompt, let the user tick machinings, change them one by one in the database,
 * then redraw and clear the prompts. Their totals outlast the single command and decide when the
 * display list is rewound.
 */
#include "frame/machining_commands.hpp"

#include "frame/frame_messages.hpp"
#include "frame/machining_selection.hpp"
#include "platform/host/host_api.hpp"

namespace {

// From this many hides (deletions) on, the machining display list is rewound each time.
constexpr uint32_t rewind_from = 10;

uint32_t hidden_count = 0, deleted_count = 0;

void prompt(int line0, int line1) {
  sb_draw_text(0, frame_msg(line0));
  sb_draw_text(1, frame_msg(line1));
}

void clear_status() {
  sb_delete_text(0);
  sb_delete_text(1);
}

// After hides or deletions: the rewind once the count is reached, and the redraws.
void redraw_after(uint32_t count) {
  if (count >= rewind_from) cl_rewind_clist(cad_cfg.machining_list);
  cl_redraw_all();
  cl_redraw_clist(cad_cfg.temporary_list);
}

}  // namespace

uint32_t machinings_hidden_count() { return hidden_count; }
uint32_t machinings_deleted_count() { return deleted_count; }

void hide_machinings() {
  prompt(msg_hide_machinings, msg_tick_machinings);
  List<uint32_t> ids(20);
  // A selection that yields nothing leaves before the redraw, so only the prompts have to go.
  if (!select_machinings(1, &ids, preselect_shown)) {
    clear_status();
    return;
  }
  for (uint32_t p = 1; p < ids.len; ++p)
    if (const uint32_t* id = ids.get(p))
      if (DB_attribute_hide_machining(*id)) ++hidden_count;
  // The running total is passed, not this command's share: 7 hidden earlier and 3 now make 10 and
  // bring the rewind.
  redraw_after(hidden_count);
  clear_status();
}

void delete_machinings() {
  prompt(msg_delete_machinings, msg_tick_machinings);
  List<uint32_t> ids(20);
  if (!select_machinings(1, &ids, preselect_none)) {
    clear_status();
    return;
  }
  bool all_read = true;
  for (uint32_t p = 1; p < ids.len; ++p) {
    const uint32_t* id = ids.get(p);
    if (!id) continue;
    K_MACH_ELEM machining;
    if (!DB_attribute_get_mach_element(*id, nullptr, &machining)) {
      sb_delete_text(0);
      all_read = false;
      break;
    }
    // Visibility is asked and the drawing removed while the element still exists; after the
    // deletion the id would no longer name a machining.
    if (DB_attribute_is_toolpath_visible(*id)) cl_delete_db_element(cad_cfg.machining_list, *id);
    // A deletion that fails is not counted, and the loop goes on with the next machining.
    if (DB_attribute_delete_mach_element(*id)) ++deleted_count;
  }
  if (all_read) {
    redraw_after(deleted_count);
    sb_delete_text(0);
  }
  sb_delete_text(1);
}

void redraw_shown_toolpaths() {
  List<uint32_t> ids(20);
  if (!DB_attribute_get_machining_list(&ids)) return;
  for (uint32_t p = 1; p < ids.len; ++p) {
    const uint32_t* id = ids.get(p);
    if (!id || !DB_attribute_is_toolpath_visible(*id)) continue;
    K_TOOLPATH toolpath;
    // Toolpaths drawn before a failed read stay in the display list.
    if (!DB_get_toolpath(*id, &toolpath)) return;
    toolpath.DrawInCl(*id, 0);
  }
}
