#pragma once
// 8-bit texts of message files and machine files use the Windows-1252 code page; the host's texts
// are 16-bit. One byte per character both ways, so field limits and stored bytes are kept.
#include <string>
#include <string_view>

// A 16-bit character outside the code page becomes '?'.
std::string msg_narrow(std::u16string_view text);
std::u16string msg_widen(std::string_view text);
char msg_narrow_char(char16_t c);
char16_t msg_widen_char(char c);
