#include "frame/common/new_msg_format.hpp"

#include <string>

namespace {

bool is_flag(char16_t c) { return c == u'-' || c == u'+' || c == u' ' || c == u'0' || c == u'#'; }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Length of an integer conversion starting at text[pos] == '%', or 0 when it is not one.
size_t integer_conversion(std::u16string_view text, size_t pos) {
  size_t i = pos + 1;
  while (i < text.size() && is_flag(text[i])) ++i;
  while (i < text.size() && is_digit(text[i])) ++i;
  while (i < text.size() && (text[i] == u'l' || text[i] == u'h')) ++i;
  if (i < text.size() && (text[i] == u'd' || text[i] == u'i' || text[i] == u'u')) return i + 1 - pos;
  return 0;
}

}  // namespace

std::u16string msg_format_int(std::u16string_view text, long value) {
  std::u16string out;
  bool used = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == u'%') {
      out.push_back(u'%');
      ++i;
      continue;
    }
    size_t len = used ? 0 : integer_conversion(text, i);
    if (len == 0) {
      out.push_back(u'%');
      continue;
    }
    for (char c : std::to_string(value)) out.push_back(static_cast<char16_t>(c));
    used = true;
    i += len - 1;
  }
  return out;
}
