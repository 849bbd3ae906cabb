// Menu 3: a new machine file, copied from an existing one or empty.
#include <fcntl.h>
#include <unistd.h>

#include "platform/host/host_text.hpp"
#include "postproc/dialog_support.hpp"
#include "postproc/file_choice.hpp"
#include "postproc/file_copy.hpp"
#include "postproc/machine_file_commands.hpp"
#include "postproc/machine_file_dialogs.hpp"
#include "postproc/run_driver.hpp"

namespace post {
namespace {

// The machine file at `path` becomes the loaded one.
void take_machine_file(Post& pp, const std::string& path) {
  pp.machine_path = path;
  show_load_error(pp, PPLoadMachineFile(pp));
}

bool new_copy(Post& pp) {
  std::string source, target;
  if (!choose_machine_file(pp, false, source) || !choose_machine_file(pp, true, target)) return false;
  switch (copy_file_whole(source, target)) {
    case CopyResult::same_file: return false;  // the file is already what the user asked for
    case CopyResult::failed:
      show_fixed(pp, u"machine file",
                 u"The machine file could not be copied: " + host::from_utf8(source) + u" -> " + host::from_utf8(target));
      return false;
    case CopyResult::copied: break;
  }
  take_machine_file(pp, target);
  return true;
}

bool new_empty(Post& pp) {
  std::string target;
  if (!choose_machine_file(pp, true, target)) return false;
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || close(fd) != 0) {
    show_fixed(pp, u"machine file", u"The machine file could not be created: " + host::from_utf8(target));
    return false;
  }
  PPResetMachineFile(pp);
  take_machine_file(pp, target);  // an empty file keeps the reset header and formats
  return true;
}

}  // namespace

void PPNewMachineFile(Post& pp) {
  const int choice = run_list_dialog(message_text(354), {message_text(368), message_text(369)}, 0, 40, 2);
  if (choice < 0) return;
  if (!(choice == 0 ? new_copy(pp) : new_empty(pp))) return;
  PPCheckHeader(pp, pp.mf.header);
}

}  // namespace post
