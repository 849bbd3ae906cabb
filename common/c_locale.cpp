/*
 * Switches the calling thread to C-locale numbers for a scope, and prints a va_list in two passes
 * under it, measuring first.
 */
#include "common/c_locale.hpp"

#include <cstdio>
#include <vector>

c_numeric_scope::c_numeric_scope()
    : c_locale_(newlocale(LC_NUMERIC_MASK, "C", locale_t(0))),
      previous_(c_locale_ ? uselocale(c_locale_) : locale_t(0)) {}

c_numeric_scope::~c_numeric_scope() {
  if (!c_locale_) return;
  uselocale(previous_);
  freelocale(c_locale_);
}

std::string vformat_c_locale(const char* format, va_list args) {
  c_numeric_scope c_numbers;
  va_list copy;
  // The measuring pass uses up its list, so args itself must stay unread for the printing pass.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::vector<char> buffer(std::size_t(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), std::size_t(n));
}
