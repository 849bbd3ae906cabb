#pragma once
// Test helper: a fresh host session whose script queue holds the given answer lines.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host_session.hpp"
#include "platform/host/script.hpp"

namespace host::testing {

// Resets the session and queues one step per non-empty line of `lines`.
inline void queue_answers(const std::string& lines) {
  size_t start = 0;
  int number = 0;
  while (start <= lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    ++number;
    if (line.find_first_not_of(" \t") != std::string::npos) {
      ScriptStep step;
      std::string error;
      if (parse_step(line, number, step, error)) add_step(step);
      else ADD_FAILURE() << "bad script line " << number << ": " << error;
    }
    start = end + 1;
  }
}

inline bool log_has(const std::string& text) {
  for (const std::string& line : session().log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace host::testing
