/*
 * Connects the post-processor's questions, errors, notices and text input to the host's dialogs.
 * The error and notice boxes both go through message_box and then adjust the host's count of error
 * boxes, while the input box converts between 8-bit template text and the 16-bit field.
 */
#include "postproc/kui_post_host.hpp"

#include <vector>

#include "frame/common/new_msg_text.hpp"
#include "platform/host/error_boxes.hpp"
#include "platform/host/host_api.hpp"

namespace post {

int KuiPostHost::message_box(int kind, std::u16string_view title, std::u16string_view text) {
  const std::u16string t(title);
  // The text is shown through a fixed format: a message text is never a format.
  int answer = kui_printf_box(t.c_str(), kind, "%s", host::to_utf8(text).c_str());
  // Only a question answered with 2 gives 1; other kinds return 0 whatever was pressed.
  return kind == box_question && answer == 2 ? 1 : 0;
}

void KuiPostHost::error_box(std::u16string_view title, std::u16string_view text) {
  message_box(box_question, title, text);
  host::count_error_box();
}

void KuiPostHost::notice_box(std::u16string_view title, std::u16string_view text) {
  message_box(box_info, title, text);
  host::uncount_error_box();
}

void KuiPostHost::input_box(std::u16string_view title, std::u16string_view label, std::string& text,
                            size_t max_chars) {
  // Template texts are 8-bit, one character per byte both ways.
  std::vector<char16_t> buffer(max_chars + 1, 0);
  std::u16string wide = msg_widen(text.substr(0, max_chars));
  for (size_t i = 0; i < wide.size(); ++i) buffer[i] = wide[i];
  const std::u16string t(title), l(label);
  KuiWidget* root = kui_create_column(nullptr, 0);
  kui_create_string_field(root, l.c_str(), buffer.data(), static_cast<int>(buffer.size()));
  kui_manage_dialog(root, 264, t.c_str());
  // Guarantees an end mark, because the narrowing below reads up to the first NUL.
  buffer.back() = 0;
  text = msg_narrow(buffer.data());
}

std::tm KuiPostHost::local_time() { return system_local_time(); }

}  // namespace post
