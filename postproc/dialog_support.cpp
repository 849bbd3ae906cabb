/*
 * Gives the machine-file dialogs their common steps around the host's widgets. Text goes into a
 * TextBuffer, whose storage the host's field edits in place, and comes back through wide or
 * narrow. After a confirmed dialog, save_after_dialog chains the check, the save and the box that
 * explains a refusal.
 */
#include "postproc/dialog_support.hpp"

#include "frame/common/new_msg_text.hpp"
#include "platform/host/host_api.hpp"
#include "postproc/machine_file_commands.hpp"

namespace post {

TextBuffer::TextBuffer(std::string_view text, size_t chars) : TextBuffer(msg_widen(text), chars) {}

// The extra element stays 0, so the text is terminated even when it is cut to `chars`.
TextBuffer::TextBuffer(std::u16string_view text, size_t chars) : buffer_(chars + 1, 0) {
  const std::u16string_view kept = text.substr(0, chars);
  std::copy(kept.begin(), kept.end(), buffer_.begin());
}

std::string TextBuffer::narrow() const { return msg_narrow(wide()); }

KuiWidget* add_text_field(KuiWidget* parent, int label, TextBuffer& buffer) {
  const std::u16string text = label ? message_text(label) : u"";
  return kui_create_string_field(parent, text.c_str(), buffer.data(), buffer.capacity());
}

void show_out_of_range(Post& pp, int label, std::u16string_view range) {
  show_fixed(pp, message_text(364), message_text(label) + u": the value must be " + std::u16string(range) + u".");
}

int run_list_dialog(const std::u16string& title, const std::vector<std::u16string>& rows, int preselect, int width,
                    int height, const std::vector<std::u16string>& lines) {
  // Holds pointers into `rows`, which must stay unchanged until the dialog returns.
  std::vector<const char16_t*> texts;
  for (const std::u16string& row : rows) texts.push_back(row.c_str());
  KuiWidget* root = kui_create_column(nullptr, 0);
  for (const std::u16string& line : lines) kui_create_text(root, line.c_str());
  int16_t chosen = static_cast<int16_t>(preselect);
  kui_create_list_box(root, texts.data(), static_cast<int>(texts.size()), &chosen, width, height);
  if (kui_manage_dialog(root, dialog_mode, title.c_str()) != 1) return -1;
  return chosen >= 0 && chosen < static_cast<int>(rows.size()) ? chosen : -1;
}

// With 3 rows, last 0 gives 1 and last 2 wraps to 0; an empty list also gives 0.
int row_after(int last, int rows) { return last < 0 || last + 1 >= rows ? 0 : last + 1; }

Saved save_checked(Post& pp) {
  // The stored header is read only when the loaded one fails. If the stored one cannot be read or
  // fails too, there is no good file to protect and the save goes ahead.
  MachineFileHeader stored{};
  if (!header_failures(pp.mf.header).empty() && read_stored_header(pp.machine_path, stored) &&
      header_failures(stored).empty())
    return Saved::kept_good_file;
  return PPSaveMachineFile(pp) == 0 ? Saved::written : Saved::failed;
}

// Shows nothing for Saved::written, so callers may pass any result.
void show_not_saved(Post& pp, Saved why) {
  const std::u16string path = host::from_utf8(pp.machine_path);
  if (why == Saved::failed) show_fixed(pp, u"machine file", u"The machine file could not be saved: " + path);
  if (why == Saved::kept_good_file)
    show_fixed(pp, u"machine file",
               u"The machine parameters do not pass the checks; the machine file is kept as it is: " + path);
}

bool save_after_dialog(Post& pp) {
  const Saved saved = save_checked(pp);
  show_not_saved(pp, saved);
  return saved == Saved::written;
}

std::u16string pad_right(std::u16string text, size_t width, char16_t fill) {
  if (text.size() < width) text.append(width - text.size(), fill);
  return text;
}

std::u16string number_text(long n) { return host::from_utf8(std::to_string(n)); }

}  // namespace post
