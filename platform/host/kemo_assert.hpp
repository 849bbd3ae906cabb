#pragma once
// The host's assertion: reports a broken invariant of a caller and never returns. Here it throws
// `HostAssertion`, so a test can see it and the extension's catch-all can report it.
#include <exception>
#include <string>

#include "platform/host/host_export.hpp"

class HOSTAPI HostAssertion : public std::exception {
 public:
  HostAssertion(std::string file, int line);
  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
  std::string text_;
};

// Records the failure in the host's log and throws `HostAssertion` (file, line).
[[noreturn]] HOSTAPI void kemo_assert_failed_in_line(const char* file, int line);
