/*
 * Runs the command that shows chosen toolpaths, with the walk itself left to ToolpathDisplay.
 */
#include "frame/frame_messages.hpp"
#include "frame/machining_commands.hpp"
#include "frame/machining_selection.hpp"
#include "frame/toolpath_display.hpp"
#include "platform/host/host_api.hpp"

int16_t display_toolpaths(const List<uint32_t>& ids) {
  ToolpathDisplay display(ids);
  return display.run();
}

void show_toolpaths() {
  sb_draw_text(0, frame_msg(msg_show_toolpaths));
  sb_draw_text(1, frame_msg(msg_tick_machinings));
  List<uint32_t> ids(20);
  if (select_machinings(1, &ids, preselect_shown)) {
    // The earlier cursor setting is kept so that it can be put back after the walk.
    const int cursor = kui_wait_cursor(0);
    cl_delete_clist(cad_cfg.machining_list);
    // The result is not used: even after a walk that ended early, the list cleared above has to be
    // filled again with the toolpaths marked as shown.
    display_toolpaths(ids);
    redraw_shown_toolpaths();
    kui_wait_cursor(cursor);
  }
  sb_delete_text(0);
  sb_delete_text(1);
}
