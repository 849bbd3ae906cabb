/*
 * Wraps msg_get so that callers get a text, never null.
 */
#include "frame/frame_messages.hpp"

#include "frame/common/new_msg.hpp"

const char16_t* frame_msg(int number) {
  const char16_t* text = msg_get(0, static_cast<short>(number));
  return text ? text : u"";
}
