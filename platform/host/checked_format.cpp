/*
 * Builds message strings from a text and variadic values, letting the text act as a printf format
 * only after its conversions have been compared with those the caller declared. conversion_kinds
 * reduces a format to one letter per argument, and vchecked_format uses that comparison to choose
 * between real formatting and appending the values to the untouched text. The variadic functions
 * are thin wrappers that open a va_list, hand it to vchecked_format once and close it.
 */
#include "platform/host/checked_format.hpp"

#include <charconv>
#include <clocale>
#include <locale.h>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/host_text.hpp"

namespace host {

// Scans each conversion in printf's order of flags, width, precision and letter, so "%-5.2f of %d"
// gives "fi" and "50%%" gives an empty string. One unknown conversion, or a '%' that ends the
// text, turns the whole result into "?".
std::string conversion_kinds(std::string_view f) {
  std::string kinds;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    ++i;
    if (i < f.size() && f[i] == '%') continue;
    while (i < f.size() && std::strchr("-+ #0", f[i])) ++i;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
    if (i < f.size() && f[i] == '.') {
      ++i;
      while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
    }
    if (i >= f.size()) return "?";
    const char c = f[i];
    if (c == 'd' || c == 'i' || c == 'x' || c == 'X' || c == 'u' || c == 'o' || c == 'c')
      kinds += 'i';
    else if (c == 'f' || c == 'F' || c == 'e' || c == 'E' || c == 'g' || c == 'G')
      kinds += 'f';
    else if (c == 's')
      kinds += 's';
    else
      return "?";
  }
  return kinds;
}

bool format_matches(std::string_view text, std::string_view expected) {
  const std::string kinds = conversion_kinds(text);
  return kinds != "?" && kinds == conversion_kinds(expected);
}

std::string escape_percent(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// Formats in the C locale: the values of a message are never written with a local decimal
// separator.
std::string format_c_locale(const char* format, va_list args) {
  // uselocale switches the calling thread only, so other threads keep their locale.
  locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
  locale_t previous = c_locale ? uselocale(c_locale) : locale_t(0);
  va_list copy;
  // The measuring call consumes its list, so it runs on a copy and args stays unread for the
  // second call.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    std::vector<char> buffer(size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    out.assign(buffer.data(), size_t(n));
  }
  if (c_locale) {
    // The previous locale goes back first, because a locale still in use must not be freed.
    uselocale(previous);
    freelocale(c_locale);
  }
  return out;
}

std::string vchecked_format(std::string_view text, const char* expected, va_list args) {
  const std::string exp = expected ? expected : "";
  if (format_matches(text, exp)) return format_c_locale(std::string(text).c_str(), args);
  // The values, each by the caller's own conversion, after the text as it stands.
  std::string values;
  // The text "Depth" with "%d%f" and the values 3 and 2.5 becomes "Depth 3 2.5".
  const std::string kinds = conversion_kinds(exp);
  va_list copy;
  va_copy(copy, args);
  for (char k : kinds) {
    values += ' ';
    if (k == 'i') {
      values += std::to_string(va_arg(copy, int));
    } else if (k == 'f') {
      char buffer[64];
      // to_chars ignores the locale, so the decimal separator is a point here too.
      auto r = std::to_chars(buffer, buffer + sizeof buffer, va_arg(copy, double), std::chars_format::general, 6);
      values.append(buffer, r.ptr);
    } else if (k == 's') {
      const char* s = va_arg(copy, const char*);
      values += s ? s : "";
    }
  }
  va_end(copy);
  return std::string(text) + values;
}

std::string checked_format(std::string_view text, const char* expected, ...) {
  va_list args;
  va_start(args, expected);
  std::string out = vchecked_format(text, expected, args);
  va_end(args);
  return out;
}

std::u16string checked_format16(std::u16string_view text, const char* expected, ...) {
  va_list args;
  va_start(args, expected);
  std::string out = vchecked_format(to_utf8(text), expected, args);
  va_end(args);
  return from_utf8(out);
}

int checked_snprintf(char* out, size_t capacity, std::string_view text, const char* expected, ...) {
  if (!out || capacity == 0) return 0;
  va_list args;
  va_start(args, expected);
  std::string s = vchecked_format(text, expected, args);
  va_end(args);
  // One byte is kept for the terminator: "hello" with a capacity of 4 is cut to "hel" and 3 is
  // returned.
  size_t n = s.size() < capacity - 1 ? s.size() : capacity - 1;
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  return int(n);
}

}  // namespace host
