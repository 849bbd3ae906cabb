// The six entry points through which the host drives the extension.
#include <cstdlib>
#include <string>

#include "frame/cam_config.hpp"
#include "frame/common/new_msg.hpp"
#include "frame/engine_link.hpp"
#include "frame/engine_services.hpp"
#include "frame/frame_messages.hpp"
#include "frame/menu_dispatch.hpp"
#include "frame/piece.hpp"
#include "frame/piece_pick.hpp"
#include "frame/tool_dialog.hpp"
#include "frame/post_link.hpp"
#include "platform/host/host_api.hpp"

#define CARVEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int name_size = 255;  // each half of the names buffer, with the terminator
int16_t first_init = 1;

// Copies `text` into `out` (room for `capacity` units). A text that does not fit leaves `out`
// empty and returns false: a cut path would name another file.
bool copy_bounded(const char16_t* text, char16_t* out, int capacity) {
  const size_t n = host::text_length(text);
  if (n + 1 > size_t(capacity)) {
    out[0] = 0;
    return false;
  }
  for (size_t i = 0; i < n; ++i) out[i] = text[i];
  out[n] = 0;
  return true;
}

}  // namespace

PostLink post_link;

CARVEX_EXPORT int KcExtStartUp(char16_t* names, char16_t* home) {
  bool ok = copy_bounded(home, cam_config.home_dir, cam_dir_size);
  char16_t user_dir[cam_dir_size];
  if (!build_directory(cam_config.home_dir, u"USER", user_dir, cam_dir_size) || !cam_config.load_config(user_dir)) {
    kui_message_box(u"File not found", 2, u"Impossible to load the Carvex.cfg");
    ok = false;
  }
  if (!post_link.load_post_processor(cam_config.post_processor_dir)) {
    kui_message_box(u"Error", 2, u"Generalized Post Processor failed to load!");
    ok = false;
  }
  if (names) {
    if (!build_directory(cam_config.message_dir, u"Carvex.mnu", names, name_size)) ok = false;
    copy_bounded(u"Carvex.dat", names + name_size, name_size);
  }
  cad_cfg.startup_flags = 1;
  cam_config.debug = std::getenv("CX_DEBUG") != nullptr ? 1 : 0;
  if (home) home[0] = 0;
  return ok ? 1 : 0;
}

CARVEX_EXPORT void KcExtSetHelpFile(char16_t* path) {
  if (!path) return;
  // The host's buffer holds 256 units; a path that does not fit is handed back empty.
  build_directory(cam_config.message_dir, u"CARVEX.HLP", path, cam_dir_size);
}

CARVEX_EXPORT int16_t KcExtInitData() {
  if (!msg_load(0, cam_config.message_dir, u"Carvex.mes")) {
    kui_message_box(u"Carvex error", 2, u"File Carvex.mes not found.");
    return 0;  // the engine was not started: the host must not take this for success
  }
  if (first_init) {
    post_link.init();
    post_link.set_menu_base_cmd(21);
    reset_piece();
    first_init = 0;
  }
  install_engine_services();
  build_engine_messages();
  return start_engine();
}

CARVEX_EXPORT int KcExtExec() { return 1; }

CARVEX_EXPORT int16_t KcExtMenuExec(int cmd) {
  try {
    dispatch_menu_command(unsigned(cmd));
  } catch (...) {
    kui_message_box(frame_msg(msg_box_title), 130, frame_msg(msg_unexpected_error));
  }
  return 0;
}

CARVEX_EXPORT void KcExtFreeData() {
  reset_piece_and_model();
  release_tools();
  free_engine();
  msg_free(0);
}
