/*
 * Chooses a program for a file and hands both to a process launcher. PPOpenInViewer asks
 * viewer_program for the choice, which tries the given editor, then the parameter file, then a
 * fixed name, and passes the result to PPStartProgram.
 */
#include "postproc/viewer.hpp"

#include <sys/stat.h>

#include "frame/common/new_msg_text.hpp"
#include "platform/host/host_text.hpp"
#include "platform/win32/native_path.hpp"
#include "postproc/machine_file_commands.hpp"

namespace post {
namespace {

bool is_file(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file counts, while a folder does not.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int PPStartProgram(platform::ProcessLauncher* launcher, const std::string& program, const std::string& file) {
  if (!launcher) return 0;
  // A relative name that starts with "-" would be read as an option of the program.
  return launcher->start(program, !file.empty() && file[0] == '-' ? "./" + file : file);
}

std::string viewer_program(Post& pp, const std::string& editor) {
  const std::string program = platform::native_path(editor);
  if (is_file(program)) return program;
  // An empty editor is a normal setting and falls through without a message.
  if (!editor.empty()) show_message_box(pp, box_info, 364, 428);
  const std::string configured = PPReadParFile(pp).editor;
  return configured.empty() ? "notepad.exe" : platform::native_path(configured);
}

std::string header_editor(const MachineFileHeader& h) { return host::to_utf8(msg_widen(field_text(h.editor))); }

void PPOpenInViewer(Post& pp, platform::ProcessLauncher* launcher, const std::string& file,
                    const std::string& editor) {
  PPStartProgram(launcher, viewer_program(pp, editor), file);
}

}  // namespace post
