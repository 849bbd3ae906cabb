#pragma once
// Host texts are 16-bit. These helpers convert them to and from UTF-8, the narrow form used for
// file names and 8-bit texts, and implement the host's small text functions.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/host_export.hpp"

namespace host {

HOSTAPI std::string to_utf8(std::u16string_view text);
HOSTAPI std::u16string from_utf8(std::string_view text);
// Length of a null-terminated host text; 0 for null.
HOSTAPI size_t text_length(const char16_t* text);

}  // namespace host

// Narrows `text` into `out` (room for `capacity` bytes with the terminator) as UTF-8, cut at a
// character boundary. Returns the number of bytes written.
HOSTAPI int unicode_to_ascii(const char16_t* text, char* out, int capacity);
// Widens UTF-8 `text` into `out` (room for `capacity` units with the terminator).
HOSTAPI int ascii_to_unicode(const char* text, char16_t* out, int capacity);
// Upper-cases the ASCII letters of `text` in place.
HOSTAPI void struprkemo(char16_t* text);
// out = name when name is absolute, else dir + '/' + name. Returns 1, or 0 with out empty when
// the result (with its terminator) does not fit in `capacity` units.
HOSTAPI int16_t build_directory(const char16_t* dir, const char16_t* name, char16_t* out, int capacity);
