// Menu 4: the general texts of the machine file.
#include "platform/host/host_api.hpp"
#include "postproc/dialog_support.hpp"
#include "postproc/machine_file_dialogs.hpp"

namespace post {

void PPEditGeneralTexts(Post& pp) {
  MachineFileHeader& h = pp.mf.header;
  // The fields edit copies, each with its own character limit, so closing the dialog without
  // accepting leaves the header as it was.
  TextBuffer text1(field_text(h.text1), 29), text2(field_text(h.text2), 29), text3(field_text(h.text3), 29);
  TextBuffer title(field_text(h.title), 255), pattern(field_text(h.nc_pattern), 29), editor(field_text(h.editor), 89);
  KuiWidget* root = kui_create_column(nullptr, 0);
  add_text_field(root, 316, text1);
  add_text_field(root, 317, text2);
  add_text_field(root, 355, text3);
  add_text_field(root, 0, title);
  add_text_field(root, 338, pattern);
  add_text_field(root, 426, editor);
  // Any answer but 1 drops the edits; the header is written only below this point.
  if (kui_manage_dialog(root, dialog_mode, message_text(400).c_str()) != 1) return;
  // The edited texts go back as 8-bit text, and all six must be in the header before the save.
  set_field_text(h.text1, text1.narrow());
  set_field_text(h.text2, text2.narrow());
  set_field_text(h.text3, text3.narrow());
  set_field_text(h.title, title.narrow());
  set_field_text(h.nc_pattern, pattern.narrow());
  set_field_text(h.editor, editor.narrow());
  if (save_after_dialog(pp)) kui_beep();
}

}  // namespace post
