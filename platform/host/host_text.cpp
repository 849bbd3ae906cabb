/*
 * Converts between UTF-16 and UTF-8 and builds the host's bounded text copies and path joining on
 * these conversions. A lone surrogate or a truncated byte sequence becomes U+FFFD and conversion
 * goes on behind it. The functions that fill a caller's buffer take null text as empty and end
 * what they write with a terminator, provided there is a buffer with a positive capacity.
 */
#include "platform/host/host_text.hpp"

#include <cstring>

#include "platform/win32/native_path.hpp"

namespace host {

size_t text_length(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

std::string to_utf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      // Each half carries 10 bits above an offset of 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
      // 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;  // a lone surrogate
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string from_utf8(std::string_view text) {
  std::u16string out;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    uint32_t c = 0xFFFD;
    size_t extra = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07, extra = 3;
    }
    // `extra` is still 0 for a continuation byte without a lead and for bytes from F8 up, so both
    // count as bad.
    bool good = b < 0x80 || extra > 0;
    for (size_t k = 1; good && k <= extra; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        good = false;
        break;
      }
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // Only one byte is skipped, so a good character right after a broken one is kept: E2 82 41
    // gives U+FFFD twice and then "A".
    if (!good) {
      out += char16_t(0xFFFD);
      ++i;
      continue;
    }
    i += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

}  // namespace host

int unicode_to_ascii(const char16_t* text, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  std::string narrow = host::to_utf8(std::u16string_view(text ? text : u"", host::text_length(text)));
  size_t n = narrow.size();
  // `narrow[n]` is the first byte left out; if it is a continuation byte, the cut lies inside a
  // character and moves back. For 61 C3 A9 and capacity 3, n goes from 2 to 1 and only "a" is
  // written.
  if (n > size_t(capacity - 1)) {
    n = size_t(capacity - 1);
    while (n > 0 && (static_cast<unsigned char>(narrow[n]) & 0xC0) == 0x80) --n;  // whole characters only
  }
  std::memcpy(out, narrow.data(), n);
  out[n] = 0;
  return int(n);
}

int ascii_to_unicode(const char* text, char16_t* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  std::u16string wide = host::from_utf8(text ? text : "");
  size_t n = wide.size() < size_t(capacity - 1) ? wide.size() : size_t(capacity - 1);
  for (size_t i = 0; i < n; ++i) out[i] = wide[i];
  out[n] = 0;
  return int(n);
}

void struprkemo(char16_t* text) {
  for (; text && *text; ++text)
    if (*text >= u'a' && *text <= u'z') *text = char16_t(*text - u'a' + u'A');
}

// An empty name gives the directory alone, and a name that starts with either kind of slash
// replaces it.
int16_t build_directory(const char16_t* dir, const char16_t* name, char16_t* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  // `out` must not share a buffer with `dir` or `name`, because it is emptied before they are
  // read.
  out[0] = 0;
  std::u16string d(dir ? dir : u"", host::text_length(dir));
  std::u16string n(name ? name : u"", host::text_length(name));
  std::u16string joined;
  if (n.empty())
    joined = host::from_utf8(platform::native_path(host::to_utf8(d)));
  else if (n[0] == u'/' || n[0] == u'\\')
    joined = host::from_utf8(platform::native_path(host::to_utf8(n)));
  else
    joined = host::from_utf8(platform::join_path(host::to_utf8(d), host::to_utf8(n)));
  // The 1 is for the terminator; a path that is too long is refused whole, not cut.
  if (joined.size() + 1 > size_t(capacity)) return 0;
  for (size_t i = 0; i < joined.size(); ++i) out[i] = joined[i];
  out[joined.size()] = 0;
  return 1;
}
