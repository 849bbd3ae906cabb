/*
 * Implements an owned text buffer that stays NUL-terminated through every change. Assign and
 * Append size the buffer through Reserve, then copy and set the length; Cut and Remove shorten the
 * text in place and keep the capacity. `length_` counts the NUL, so an empty text has length_ 1.
 */
#include "transmit/stringa.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "transmit/assertion.hpp"

namespace transmit {

static constexpr const char* source = "LIBRERIE\\STRINGHE";

// Grows to exactly the size asked for and never shrinks. The first call passes a null pointer to
// realloc, which then allocates.
void Stringa::Reserve(int capacity) {
  if (capacity <= capacity_) return;
  char* grown = static_cast<char*>(std::realloc(text_, static_cast<size_t>(capacity)));
  if (!grown) ReportAllocationFailure(source, 111);
  text_ = grown;
  capacity_ = capacity;
}

void Stringa::Assign(std::string_view text) {
  Reserve(static_cast<int>(text.size()) + 1);
  // memmove, because the source may be a part of this same text; such a part fits the present
  // capacity, so Reserve has not moved it.
  if (!text.empty()) std::memmove(text_, text.data(), text.size());
  text_[text.size()] = '\0';
  length_ = static_cast<int>(text.size()) + 1;
}

Stringa::Stringa(const char* text) { Assign(text ? std::string_view(text) : std::string_view()); }

Stringa::Stringa(std::string_view text) { Assign(text); }

Stringa::Stringa(FormatTag, const char* format, ...) {
  char buf[format_buffer];
  buf[0] = '\0';
  if (format && *format) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
  }
  Assign(buf);
}

Stringa::Stringa(int count, char c) {
  if (count < 0) count = 0;
  Reserve(count + 1);
  std::memset(text_, c, static_cast<size_t>(count));
  text_[count] = '\0';
  length_ = count + 1;
}

Stringa::Stringa(const Stringa& other) : LibObject() { Assign(other.View()); }

Stringa& Stringa::operator=(const Stringa& other) {
  if (this != &other) Assign(other.View());
  return *this;
}

Stringa& Stringa::operator=(const char* text) {
  Assign(text ? std::string_view(text) : std::string_view());
  return *this;
}

Stringa::~Stringa() { std::free(text_); }

Stringa& Stringa::Append(std::string_view text) {
  if (text.empty()) return *this;
  // `text` may point into this string's own buffer, which Reserve can move.
  const bool inside = text.data() >= text_ && text.data() < text_ + capacity_;
  const size_t offset = inside ? static_cast<size_t>(text.data() - text_) : 0;
  const int old = length_ - 1;
  // Appending "cd" to "ab": `old` is 2, five bytes are reserved and length_ becomes 5.
  Reserve(old + static_cast<int>(text.size()) + 1);
  const char* from = inside ? text_ + offset : text.data();
  std::memmove(text_ + old, from, text.size());
  length_ = old + static_cast<int>(text.size()) + 1;
  text_[length_ - 1] = '\0';
  return *this;
}

Stringa& Stringa::AppendInt(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  return Append(std::string_view(buf));
}

bool Stringa::Cut(int pos) {
  if (pos < 0 || pos >= Length()) return false;
  text_[pos] = '\0';
  length_ = pos + 1;
  return true;
}

bool Stringa::Remove(int pos, int count) {
  if (pos < 0 || count < 0 || pos + count > Length()) {
    ReportAssertion(source, 318);
    return false;
  }
  // The NUL moves along: removing 2 characters at 1 from "abcd" moves two bytes, "d" and the NUL,
  // and leaves "ad".
  std::memmove(text_ + pos, text_ + pos + count, static_cast<size_t>(length_ - pos - count));
  length_ -= count;
  return true;
}

void Stringa::Fill(char c) { std::memset(text_, c, static_cast<size_t>(Length())); }

// Compares by length and bytes, so characters behind an embedded NUL count too.
bool operator==(const Stringa& a, const Stringa& b) { return a.View() == b.View(); }

}  // namespace transmit
