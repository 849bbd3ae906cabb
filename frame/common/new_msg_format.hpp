#pragma once
// Message texts come from data files, so they are never used as printf formats: the first integer
// conversion ("%d", "%i", "%u", "%ld", ... with optional flags and width) is replaced by `value`,
// "%%" becomes "%", and every other "%" is copied as it stands.
#include <string>
#include <string_view>

std::u16string msg_format_int(std::u16string_view text, long value);
