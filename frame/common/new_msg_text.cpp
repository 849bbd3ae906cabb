#include "frame/common/new_msg_text.hpp"

#include <array>

namespace {

// Code points of the bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined, which
// map to the control characters of the same value.
constexpr std::array<char16_t, 32> high_block = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char16_t msg_widen_char(char c) {
  auto b = static_cast<unsigned char>(c);
  if (b >= 0x80 && b <= 0x9F && high_block[b - 0x80] != 0) return high_block[b - 0x80];
  return static_cast<char16_t>(b);
}

char msg_narrow_char(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (unsigned i = 0; i < high_block.size(); ++i) {
    if (high_block[i] == 0 ? c == 0x80 + i : c == high_block[i]) return static_cast<char>(0x80 + i);
  }
  return '?';
}

std::string msg_narrow(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(msg_narrow_char(c));
  return out;
}

std::u16string msg_widen(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(msg_widen_char(c));
  return out;
}
