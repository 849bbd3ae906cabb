/*
 * Asks the user for a file name through the host's dialogs and hands it on as a UTF-8 path.
 */
#include "postproc/file_choice.hpp"

#include "platform/host/host_api.hpp"

namespace post {

bool take_path(Post& pp, const char16_t* chosen, std::string& path) {
  std::string utf8 = host::to_utf8(chosen);
  // Counts bytes, not characters: 128 letters of two bytes each make 256 and are refused, with
  // `path` left unchanged.
  if (utf8.size() > max_path_bytes) {
    show_fixed(pp, u"file name", u"The file name is longer than 255 bytes: " + std::u16string(chosen));
    return false;
  }
  path = std::move(utf8);
  return true;
}

bool choose_machine_file(Post& pp, bool for_saving, std::string& path) {
  const std::u16string title = message_text(314), folder = host::from_utf8(pp.library_folder);
  const char16_t* filters[] = {u"*.CFG", u"*.CFG"};
  char16_t chosen[dialog_chars + 1] = {};
  const auto dialog = for_saving ? kui_get_save_filename : kui_get_open_filename;
  if (!dialog(title.c_str(), u"*.CFG", folder.c_str(), filters, 1, chosen, dialog_chars + 1)) return false;
  return take_path(pp, chosen, path);
}

}  // namespace post
