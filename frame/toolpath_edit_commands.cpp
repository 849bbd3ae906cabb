// Menu commands 18 and 19: one machining's toolpath in the point editor or the clearance editor.
#include <string>

#include "frame/clearance_editor.hpp"
#include "frame/frame_messages.hpp"
#include "frame/machining_commands.hpp"
#include "frame/machining_selection.hpp"
#include "frame/toolpath_point_editor.hpp"

namespace {

// Prompt, choice of one machining, the editor's run and the redraw of the shown toolpaths.
void edit_toolpath(ToolpathEditor& editor, const std::u16string& prompt) {
  sb_draw_text(0, prompt.c_str());
  List<uint32_t> ids(20);
  if (!select_machinings(0, &ids, preselect_none) || !ids.get(1)) {
    sb_delete_text(0);
    return;
  }
  cl_delete_clist(cad_cfg.machining_list);
  cl_redraw_all();
  editor.machining_id = *ids.get(1);
  editor.run();
  cl_delete_clist(cad_cfg.temporary_list);
  cl_redraw_all();
  redraw_shown_toolpaths();
  sb_delete_text(0);
}

}  // namespace

void edit_toolpath_points() {
  ToolpathPointEditor editor;
  edit_toolpath(editor, frame_msg(msg_edit_points));
}

void edit_toolpath_clearance() {
  ClearanceEditor editor;
  edit_toolpath(editor, std::u16string(frame_msg(msg_clearance_moves)) + u" - " + frame_msg(msg_select_one_machining));
}
