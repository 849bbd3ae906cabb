/*
 * Hands each box to the installed sink or, when there is none, prints it to standard error.
 */
#include "platform/win32/message_box.hpp"

#include <cstdio>

namespace platform {

namespace {

MessageBoxSink& current_sink() {
  static MessageBoxSink sink;
  return sink;
}

}  // namespace

void message_box(std::string_view caption, std::string_view text, BoxIcon icon) {
  // A string_view need not end in a NUL, which %s relies on, hence the copies.
  const std::string c(caption), t(text);
  if (current_sink()) {
    current_sink()(c, t, icon);
    return;
  }
  std::fprintf(stderr, "%s%s: %s\n", icon == BoxIcon::error ? "error: " : "", c.c_str(), t.c_str());
}

MessageBoxSink set_message_box_sink(MessageBoxSink sink) {
  // A moved-from function has an unspecified state, so the new sink is assigned straight
  // afterwards.
  MessageBoxSink previous = std::move(current_sink());
  current_sink() = std::move(sink);
  return previous;
}

}  // namespace platform
