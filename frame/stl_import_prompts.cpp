/*
 * Builds the readers' question dialog and message boxes from message numbers.
 */
#include "frame/stl_import_prompts.hpp"

#include <string>

#include "frame/frame_messages.hpp"
#include "platform/host/host_api.hpp"

bool ask_import_question(int message) {
  KuiWidget* column = kui_create_column(nullptr, 0);
  kui_create_text(column, frame_msg(message));
  // Only the result 2 counts as yes; every other result is a no.
  return kui_manage_dialog(column, 260, frame_msg(msg_box_title)) == 2;
}

void show_import_error(int message, long number) {
  // The format takes narrow strings, so the message is converted to UTF-8 first and held in a
  // local until the box has used it.
  const std::string text = host::to_utf8(frame_msg(message));
  kui_printf_box(frame_msg(msg_box_title), 2, "%s %ld", text.c_str(), number);
}

void show_import_message(int message) { kui_message_box(frame_msg(msg_box_title), 2, frame_msg(message)); }

void show_import_path_error(int message, const char16_t* path) {
  const std::string text = host::to_utf8(frame_msg(message));
  const std::string where = host::to_utf8(path ? path : u"");
  kui_printf_box(frame_msg(msg_box_title), 2, "%s %s", text.c_str(), where.c_str());
}
