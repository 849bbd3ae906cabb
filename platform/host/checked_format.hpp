#pragma once
// Message texts come from data files, so they are never used as printf formats unchecked. The
// caller names the conversions it passes (`expected`, e.g. "%d%d", "%f", ""); a text is used as
// the format only when its conversions match these in kind and count ("%%" aside). Otherwise
// the text is shown as it stands with the values appended.
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/host/host_export.hpp"

namespace host {

// Kinds of the conversions of `format` ('i' integer, 'f' double, 's' text), or "?" when a
// conversion is one that no caller passes (length modifiers, '*', %n, ...).
HOSTAPI std::string conversion_kinds(std::string_view format);
// True when `text` takes exactly the arguments that `expected` describes.
HOSTAPI bool format_matches(std::string_view text, std::string_view expected);
// `text` with every '%' doubled, so it prints as it stands.
HOSTAPI std::string escape_percent(std::string_view text);

// printf of a format the caller owns, in the C locale whatever the process's locale is.
HOSTAPI std::string format_c_locale(const char* format, va_list args);

HOSTAPI std::string vchecked_format(std::string_view text, const char* expected, va_list args);
HOSTAPI std::string checked_format(std::string_view text, const char* expected, ...);
HOSTAPI std::u16string checked_format16(std::u16string_view text, const char* expected, ...);
// Bounded form: writes at most `capacity` bytes with the terminator; returns the length written.
HOSTAPI int checked_snprintf(char* out, size_t capacity, std::string_view text, const char* expected, ...);

}  // namespace host
