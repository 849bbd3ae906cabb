#include "frame/frame_messages.hpp"
#include "frame/machining_commands.hpp"
#include "frame/machining_selection.hpp"
#include "platform/host/host_api.hpp"

// The step-through animation is not built yet: each chosen toolpath that can be read is marked
// shown, and the caller draws the shown toolpaths whole.
int16_t display_toolpaths(const List<uint32_t>& ids) {
  for (uint32_t p = 1; p < ids.len; ++p) {
    const uint32_t* id = ids.get(p);
    if (!id) continue;
    K_TOOLPATH toolpath;
    if (!DB_get_toolpath(*id, &toolpath)) return 0;
    cl_delete_clist(cad_cfg.temporary_list);
    cl_redraw_all();
    DB_attribute_toolpath_set_visible_flag(*id, 1);
  }
  return 1;
}

void show_toolpaths() {
  sb_draw_text(0, frame_msg(171));
  sb_draw_text(1, frame_msg(172));
  List<uint32_t> ids(20);
  if (select_machinings(1, &ids, preselect_shown)) {
    // The host offers no way to read the cursor's state: it stays off, as the display wants it.
    kui_wait_cursor(0);
    cl_delete_clist(cad_cfg.machining_list);
    display_toolpaths(ids);
    redraw_shown_toolpaths();
  }
  sb_delete_text(0);
  sb_delete_text(1);
}
