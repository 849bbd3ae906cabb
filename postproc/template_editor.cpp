#include "postproc/template_editor.hpp"

#include "platform/host/host_text.hpp"
#include "platform/win32/temp_folder.hpp"
#include "postproc/edit_file.hpp"
#include "postproc/event_text_file.hpp"
#include "postproc/machine_file_dialogs.hpp"
#include "postproc/machine_file_layout.hpp"
#include "postproc/viewer.hpp"

namespace post {
namespace {

void show_edit_box(Post& pp, std::u16string_view text, const std::string& path) {
  show_fixed(pp, u"event templates", std::u16string(text) + host::from_utf8(path));
}

// The edited text back into the machine file; the edit file is deleted once it is stored.
void read_back(Post& pp, EditFile& edit, const std::string& before) {
  std::string edited, stored;
  bool whole = false;
  // Each stored byte takes at least half a byte of the edited text, so a longer file cannot fit.
  if (!edit.read(edited, 2 * event_text_size, whole))
    return show_edit_box(pp, u"The edited event templates cannot be read back from ", edit.path());
  if (!whole || !stored_event_text(edited, event_text_size, stored))
    return show_edit_box(pp, u"The edited event templates take more than 32000 bytes; the machine file is unchanged "
                             u"and the edit stays in ", edit.path());
  if (stored != before && !write_stored_event_text(pp.machine_path, stored))
    return show_edit_box(pp, u"The event templates could not be written into the machine file; the edit stays in ",
                         edit.path());
  edit.remove();
}

}  // namespace

void PPEditTemplates(Post& pp, platform::ProcessLauncher* launcher) {
  std::string before;
  if (!read_stored_event_text(pp.machine_path, before))
    return show_edit_box(pp, u"The event templates cannot be read from ", pp.machine_path);
  EditFile edit;
  if (!edit.create(editor_text(before)))
    return show_edit_box(pp, u"The file for the editor cannot be made in ", platform::temp_folder());
  const std::string program = viewer_program(pp, header_editor(pp.mf.header));
  if (!PPStartProgram(launcher, program, edit.path())) {
    edit.remove();
    return show_edit_box(pp, u"The editor could not be started: ", program);
  }
  PPEditAddressFormats(pp);  // while the editor is open; the text is read back when this is left
  read_back(pp, edit, before);
}

}  // namespace post
