#include "postproc/viewer.hpp"

#include <sys/stat.h>

#include "platform/win32/native_path.hpp"
#include "postproc/machine_file_commands.hpp"

namespace post {
namespace {

bool is_file(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

int PPStartProgram(platform::ProcessLauncher* launcher, const std::string& program, const std::string& file) {
  if (!launcher) return 0;
  // A relative name that starts with "-" would be read as an option of the program.
  return launcher->start(program, !file.empty() && file[0] == '-' ? "./" + file : file);
}

void PPOpenInViewer(Post& pp, platform::ProcessLauncher* launcher, const std::string& file,
                    const std::string& editor) {
  const std::string program = platform::native_path(editor);
  if (is_file(program)) {
    PPStartProgram(launcher, program, file);
    return;
  }
  if (!editor.empty() && pp.host) pp.host->message_box(box_info, message_text(364), message_text(428));
  const std::string configured = PPReadParFile(pp).editor;
  PPStartProgram(launcher, configured.empty() ? "notepad.exe" : platform::native_path(configured), file);
}

}  // namespace post
