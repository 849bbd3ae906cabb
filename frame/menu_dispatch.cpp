/*
 * Turns a menu command number into a call of the function that does the work and settles what
 * follows: another round, a document marked as modified, cleared status lines. An operation
 * command may loop inside a single dispatch. Command 21 first lets the user choose machinings,
 * hands their ids to post_link, and then joins commands 22 to 30, whose number goes on to the
 * post-processor.
 */
#include "frame/menu_dispatch.hpp"

#include "frame/frame_messages.hpp"
#include "frame/machining_browser.hpp"
#include "frame/machining_commands.hpp"
#include "frame/machining_selection.hpp"
#include "frame/operation_commands.hpp"
#include "frame/piece.hpp"
#include "frame/project_export.hpp"
#include "frame/project_sections.hpp"
#include "frame/verifier_launch.hpp"
#include "frame/piece_pick.hpp"
#include "frame/stl_import.hpp"
#include "frame/post_link.hpp"
#include "platform/host/host_api.hpp"

int16_t command_not_available() {
  kui_message_box(frame_msg(msg_box_title), 2, frame_msg(msg_command_not_available));
  return 0;
}

namespace {

void post_processor_missing() { kui_message_box(frame_msg(msg_post_processor), 2, frame_msg(msg_post_not_loaded)); }

// Command 14: the project under a temporary name of the host's, then the verification program.
void verify_project() {
  char16_t name[project_path_size];
  // The short circuit keeps the verifier closed when no temporary name was given or the export
  // failed.
  if (kui_get_tmp_filename(u"~Cx", name, project_path_size) && export_project_temp(name)) open_in_verifier(name);
}

}  // namespace

int16_t post_process_selection() {
  if (!post_link.loaded()) {
    post_processor_missing();
    return 0;
  }
  sb_draw_text(0, frame_msg(msg_post_select_machinings));
  sb_draw_text(1, frame_msg(msg_tick_machinings));
  List<uint32_t> ids(20);
  int16_t handed = 0;
  if (select_machinings(1, &ids, preselect_all)) {
    post_link.set_machining(&ids);
    handed = 1;
  }
  // Cleared here after a choice and after a cancel alike, because on 0 dispatch_menu_command
  // returns without reaching its own clearing.
  sb_delete_text(0);
  sb_delete_text(1);
  return handed;
}

void dispatch_menu_command(unsigned cmd) {
  int16_t repeat = 0;
  do {
    repeat = 0;
    switch (cmd) {
      case 1: import_stl(piece); break;  // keeps the current piece when the import fails
      case 2: pick_piece(); break;
      case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10:
        // A kind this build lacks is refused as such, not as a failed allocation.
        if (!operation_kind_built(cmd)) {
          // repeat is still 0 here, so the refusal is shown once, the loop ends and the document
          // is not marked modified.
          command_not_available();
          break;
        }
        repeat = define_operation(cmd);
        cad_cfg.modified = 1;  // also when the command was cancelled
        break;
      case 13: save_project(); break;
      case 14:
        verify_project();
        repeat = 0;
        break;
      case 15: show_toolpaths(); break;
      case 16: hide_machinings(); break;
      case 20: browse_machinings(); break;
      case 17:
        delete_machinings();
        cad_cfg.modified = 1;
        break;
      case 18:
        edit_toolpath_points();
        cad_cfg.modified = 1;
        break;
      case 19:
        edit_toolpath_clearance();
        cad_cfg.modified = 1;
        break;
      case 21:
        if (!post_process_selection()) return;  // status lines stay as they are
        [[fallthrough]];
      case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 29: case 30:
        // Commands 22 to 30 arrive here unchecked; command 21 has already passed the same test.
        if (!post_link.loaded()) {
          post_processor_missing();
          return;
        }
        post_link.exec_menu(int(cmd));
        break;
      default: break;  // 11, 12 and numbers outside 1 to 30
    }
  } while (repeat);
  sb_delete_text(0);
  sb_delete_text(1);
}
