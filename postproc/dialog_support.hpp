#pragma once
// What the machine-file dialogs share: text fields over 8-bit texts, list dialogs, the
// preselected row, and the save after a confirmed dialog.
#include <string>
#include <string_view>
#include <vector>

#include "postproc/post_state.hpp"

struct KuiWidget;

namespace post {

// Every machine-file dialog runs in the host's OK-and-cancel mode.
inline constexpr int dialog_mode = 264;

// The buffer of a text field over an 8-bit text (one character per byte of the 1252 code page),
// with room for `chars` characters.
class TextBuffer {
 public:
  TextBuffer(std::string_view text, size_t chars);
  TextBuffer(std::u16string_view text, size_t chars);
  char16_t* data() { return buffer_.data(); }
  int capacity() const { return static_cast<int>(buffer_.size()); }
  std::u16string wide() const { return std::u16string(buffer_.data()); }
  std::string narrow() const;

 private:
  std::vector<char16_t> buffer_;
};

// A text field labelled by message `label` (0: no label).
KuiWidget* add_text_field(KuiWidget* parent, int label, TextBuffer& buffer);

// The range refusal of a number field labelled by message `label`: a box, after which the dialog
// is shown again with the typed values.
void show_out_of_range(Post& pp, int label, std::u16string_view range);

// A dialog of one list box of `rows` (below the texts `lines`). The row chosen on OK from 0, or
// -1 on cancel or when no row was chosen; `preselect` is the row shown chosen (-1: none).
int run_list_dialog(const std::u16string& title, const std::vector<std::u16string>& rows, int preselect, int width,
                    int height, const std::vector<std::u16string>& lines = {});

// The row after `last` of a list of `rows`: the first row when none was chosen yet or `last` is
// the last row.
int row_after(int last, int rows);

// How a save after a confirmed dialog ended.
enum class Saved { written, kept_good_file, failed };

// Saves the loaded machine file. A header that fails the checks is never written over a file
// whose stored header passes them: the file is then kept as it is.
Saved save_checked(Post& pp);
// A box saying why the machine file was not written.
void show_not_saved(Post& pp, Saved why);
// save_checked, with the box when the file was not written; true when it was.
bool save_after_dialog(Post& pp);

// `text` with blanks added up to `width` characters (longer texts stay whole).
std::u16string pad_right(std::u16string text, size_t width, char16_t fill = u' ');
// The decimal text of `n`.
std::u16string number_text(long n);

}  // namespace post
