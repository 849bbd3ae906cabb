/*
 * Turns a message text and typed values into bounded output. walk_format splits the text into
 * literal runs and conversions, and text_matches uses it to compare kinds without printing.
 * Depending on that verdict, checked_format_known either prints each conversion with its argument
 * or copies the text and appends the values. The printing pass does not compare kinds again, so
 * the verdict must have been reached with the kinds of the same arguments. bounded_out carries the
 * write position between the steps.
 */
#include "common/checked_format.hpp"

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/c_locale.hpp"

namespace {

// One conversion of a format: its text (from '%' to the conversion character) and its kind.
struct conversion {
  const char* begin;
  std::size_t length;
  format_kind kind;
  char length_modifier;  // 0, 'H' (hh), 'h', 'l', 'L' (ll for integers, long double for reals)
  char conversion_char;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Parses the conversion that starts at text[0] == '%' (not "%%"). Returns false for anything the
// checker does not accept.
bool parse_conversion(const char* text, conversion& out) {
  const char* p = text + 1;
  int flags = 0;
  while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p, ++flags;
  if (flags > 5) return false;
  int digits = 0;
  while (is_digit(*p)) ++p, ++digits;
  if (digits > 3) return false;
  if (*p == '.') {
    ++p;
    digits = 0;
    while (is_digit(*p)) ++p, ++digits;
    if (digits > 3) return false;
  }
  // 'H' hh, 'h' h, 'Q' ll, 'l' l, 'L' L.
  char modifier = 0;
  // The doubled letters are tested first; otherwise "hhd" would give the modifier h and leave the
  // second h as the conversion character.
  if (p[0] == 'h' && p[1] == 'h') modifier = 'H', p += 2;
  else if (p[0] == 'l' && p[1] == 'l') modifier = 'Q', p += 2;
  else if (*p == 'h' || *p == 'l' || *p == 'L') modifier = *p, ++p;
  const char c = *p;
  // strchr also finds the terminating null, so a text that ends inside a conversion has to be
  // refused before the searches below.
  if (c == '\0') return false;
  if (std::strchr("diuoxXc", c) != nullptr) {
    if (modifier == 'L') return false;
    out.kind = format_kind::integer;
  } else if (std::strchr("fFeEgGaA", c) != nullptr) {
    if (modifier != 0 && modifier != 'l' && modifier != 'L') return false;
    out.kind = format_kind::real;
  } else if (c == 's') {
    if (modifier != 0) return false;
    out.kind = format_kind::text;
  } else {
    // A '*' ends up here too: it is no digit, so it is read as the conversion character, both as a
    // width and after the point.
    return false;
  }
  out.begin = text;
  out.length = static_cast<std::size_t>(p + 1 - text);
  out.length_modifier = modifier;
  out.conversion_char = c;
  return true;
}

// Walks the text; calls literal(begin, length) for plain text and each(conversion) for every
// conversion. Returns false as soon as a conversion is not accepted.
template <class Literal, class Each>
bool walk_format(const char* text, Literal literal, Each each) {
  const char* run = text;
  const char* p = text;
  while (*p != '\0') {
    if (*p != '%') {
      ++p;
      continue;
    }
    if (p > run) literal(run, static_cast<std::size_t>(p - run));
    if (p[1] == '%') {
      // The first of the two percent signs goes out as a run of its own: "50%%" gives the runs
      // "50" and "%".
      literal(p, 1);
      p += 2;
      run = p;
      continue;
    }
    conversion c{};
    if (!parse_conversion(p, c)) return false;
    if (!each(c)) return false;
    p += c.length;
    run = p;
  }
  if (p > run) literal(run, static_cast<std::size_t>(p - run));
  return true;
}

// Appends to a bounded buffer and counts what did not fit, so truncation stays safe.
struct bounded_out {
  // For a size above 0, used stays at or below size - 1, so out[used] always has a place for the
  // terminator and the subtractions here cannot wrap.
  char* out;
  std::size_t size;
  std::size_t used = 0;

  void append(const char* text, std::size_t length) {
    if (size == 0) return;
    const std::size_t room = size - 1 - used;
    const std::size_t n = length < room ? length : room;
    std::memcpy(out + used, text, n);
    used += n;
    out[used] = '\0';
  }
  char* tail() { return out + used; }
  std::size_t room() const { return size == 0 ? 0 : size - used; }
  void advance(int written) {
    if (written <= 0 || size == 0) return;
    const std::size_t n = static_cast<std::size_t>(written);
    // snprintf returns the length it wanted, not what it stored. With 4 bytes of room and 9
    // characters wanted, used grows by 3 and lands on the terminator.
    used += n < room() ? n : room() - 1;
  }
};

// Longest accepted conversion: '%', five flags, three width digits, '.', three precision digits,
// two length characters and the conversion.
constexpr std::size_t max_conversion_length = 16;

void format_one(bounded_out& out, const conversion& c, const format_arg& arg) {
  char directive[max_conversion_length + 1];
  if (c.length > max_conversion_length) return;
  // The conversion sits in the middle of the message, and snprintf needs a format that ends right
  // after it.
  std::memcpy(directive, c.begin, c.length);
  directive[c.length] = '\0';
  const bool is_unsigned = std::strchr("uoxX", c.conversion_char) != nullptr;
  int written = 0;
  if (c.kind == format_kind::integer) {
    const long long v = arg.integer;
    // A variadic argument must have the type its directive names, so the stored long long is cast
    // to it. h and hh share the default case because such arguments are passed as int.
    switch (c.length_modifier) {
      case 'Q':
        written = is_unsigned ? std::snprintf(out.tail(), out.room(), directive, static_cast<unsigned long long>(v))
                              : std::snprintf(out.tail(), out.room(), directive, v);
        break;
      case 'l':
        written = is_unsigned ? std::snprintf(out.tail(), out.room(), directive, static_cast<unsigned long>(v))
                              : std::snprintf(out.tail(), out.room(), directive, static_cast<long>(v));
        break;
      default:
        written = is_unsigned ? std::snprintf(out.tail(), out.room(), directive, static_cast<unsigned>(v))
                              : std::snprintf(out.tail(), out.room(), directive, static_cast<int>(v));
        break;
    }
  } else if (c.kind == format_kind::real) {
    // On a real conversion l changes nothing, so "%f" and "%lf" both take the double as it is.
    written = c.length_modifier == 'L'
                  ? std::snprintf(out.tail(), out.room(), directive, static_cast<long double>(arg.real))
                  : std::snprintf(out.tail(), out.room(), directive, arg.real);
  } else {
    written = std::snprintf(out.tail(), out.room(), directive, arg.text != nullptr ? arg.text : "");
  }
  out.advance(written);
}

void append_value(bounded_out& out, const format_arg& arg) {
  out.append(" ", 1);
  // With room 1 only the terminator's place is left, so there is nothing to print into.
  if (out.room() <= 1) return;
  int written = 0;
  switch (arg.kind) {
    case format_kind::integer: written = std::snprintf(out.tail(), out.room(), "%lld", arg.integer); break;
    case format_kind::real: written = std::snprintf(out.tail(), out.room(), "%g", arg.real); break;
    case format_kind::text:
      written = std::snprintf(out.tail(), out.room(), "%s", arg.text != nullptr ? arg.text : "");
      break;
  }
  out.advance(written);
}

// The kinds of the conversions of text against count kinds given by kind_at(k).
template <class KindAt>
int text_matches(const char* text, std::size_t count, KindAt kind_at) {
  if (text == nullptr || *text == '\0') return count == 0 ? 1 : 0;
  std::size_t k = 0;
  const bool accepted = walk_format(
      text, [](const char*, std::size_t) {},
      [&](const conversion& c) { return k < count && kind_at(k++) == c.kind; });
  // The walk also succeeds when conversions are missing; only k == count shows that every value
  // was used.
  return accepted && k == count ? 1 : 0;
}

}  // namespace

int format_text_matches(const char* text, std::span<const format_kind> signature) {
  return text_matches(text, signature.size(), [&](std::size_t k) { return signature[k]; });
}

int checked_format_known(char* out, std::size_t size, const char* text, int matches,
                         std::span<const format_arg> args) {
  bounded_out buffer{out, size};
  // Must come before the first write, since a buffer of size 0 has no place even for the
  // terminator.
  if (size == 0) return 0;
  out[0] = '\0';
  c_numeric_scope c_numbers;
  if (text == nullptr) text = "";
  if (matches) {
    std::size_t k = 0;
    walk_format(
        text, [&](const char* run, std::size_t length) { buffer.append(run, length); },
        [&](const conversion& c) {
          // If the verdict was reached with more kinds than there are args, output stops here and
          // what was printed so far stays.
          if (k >= args.size()) return false;
          format_one(buffer, c, args[k++]);
          return true;
        });
  } else {
    buffer.append(text, std::strlen(text));
    for (const format_arg& arg : args) append_value(buffer, arg);
  }
  // Unlike snprintf's result, this is the length stored, so a cut text is not visible from it
  // except by a full buffer.
  return static_cast<int>(buffer.used);
}

int checked_format(char* out, std::size_t size, const char* text, std::span<const format_arg> args) {
  const int matches = text_matches(text, args.size(), [&](std::size_t k) { return args[k].kind; });
  return checked_format_known(out, size, text, matches, args);
}

int checked_format(char* out, std::size_t size, const char* text, std::initializer_list<format_arg> args) {
  return checked_format(out, size, text, std::span<const format_arg>(args.begin(), args.size()));
}

std::string checked_string(const char* text, std::initializer_list<format_arg> args) {
  // A result that fills the buffer may have been cut: try again with twice the room.
  for (std::size_t size = 256;; size *= 2) {
    std::vector<char> out(size);
    const int n = checked_format(out.data(), size, text, args);
    // The length is at most size - 1. At size 256 a length of 254 is accepted, while 255 may be a
    // cut text and goes round again with 512.
    if (static_cast<std::size_t>(n) + 1 < size) return std::string(out.data(), static_cast<std::size_t>(n));
  }
}
