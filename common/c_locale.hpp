#pragma once
// Numbers are written in the C locale whatever locale the process runs in, so no message or
// file ever gets a local decimal separator.
#include <cstdarg>
#include <locale.h>
#include <string>

// Puts the calling thread on the C locale's numbers for the lifetime of the scope.
class c_numeric_scope {
 public:
  c_numeric_scope();
  ~c_numeric_scope();
  c_numeric_scope(const c_numeric_scope&) = delete;
  c_numeric_scope& operator=(const c_numeric_scope&) = delete;

 private:
  locale_t c_locale_;
  locale_t previous_;
};

// printf of a format the caller owns (never a text from outside), in the C locale.
std::string vformat_c_locale(const char* format, va_list args);
