#include "frame/common/new_msg_format.hpp"

#include <vector>

#include "common/checked_format.hpp"
#include "frame/common/new_msg_text.hpp"

std::u16string msg_format_int(std::u16string_view text, long value) {
  // Message texts are 8-bit in their files, so the narrow form keeps every character.
  std::string narrow = msg_narrow(text);
  std::vector<char> out(narrow.size() + 64, '\0');
  checked_format(out.data(), out.size(), narrow.c_str(), {value});
  return msg_widen(out.data());
}
