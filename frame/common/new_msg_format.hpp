#pragma once
// Message texts come from data files, so they are never used as printf formats on trust: the
// shared checked formatter (common/checked_format.hpp) uses a text as the format only when
// its one conversion is an integer one; any other text is shown as it stands with the value
// appended after a blank.
#include <string>
#include <string_view>

std::u16string msg_format_int(std::u16string_view text, long value);
