#pragma once
// Formatting of message texts that come from outside (message files): a text is used as a printf
// format only when its conversions match the values the caller passes, one by one and by kind.
// Anything else (%n, '*', a missing or extra conversion, a kind that does not fit) is printed
// literally with the values appended. Output is always bounded and terminated, and numbers are
// written in the C locale.
//
// Pure: no process-wide state, so every deliverable can link it.
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>

enum class format_kind : unsigned char { integer, real, text };

struct format_arg {
  format_kind kind;
  long long integer = 0;
  double real = 0.0;
  const char* text = nullptr;

  format_arg(int value) : kind(format_kind::integer), integer(value) {}
  format_arg(long value) : kind(format_kind::integer), integer(value) {}
  format_arg(double value) : kind(format_kind::real), real(value) {}
  format_arg(const char* value) : kind(format_kind::text), text(value) {}
};

// 1 when every conversion of `text` fits the kinds of `signature` in order and their numbers
// agree. A null or empty text matches only the empty signature.
//   integer: d i u o x X c (length hh h l ll); real: f F e E g G a A (length l L); text: s.
//   At most five flags "-+ #0", width and precision of at most three digits each; "%%" is a
//   percent sign.
int format_text_matches(const char* text, std::span<const format_kind> signature);

// Formats `text` with `args` into out (size bytes, size 0 writes nothing) and returns the
// length written. A matching text is used as the format; any other is copied literally and each
// value appended after a blank ("%d", "%g", "%s"). A null text gives "".
int checked_format(char* out, std::size_t size, const char* text, std::span<const format_arg> args);
int checked_format(char* out, std::size_t size, const char* text, std::initializer_list<format_arg> args);

// The same, with the match decided earlier (text_matches from format_text_matches against the
// kinds of args).
int checked_format_known(char* out, std::size_t size, const char* text, int text_matches,
                         std::span<const format_arg> args);

// The same into a string, however long the result.
std::string checked_string(const char* text, std::initializer_list<format_arg> args);
