#pragma once
// The worker's command line: `<window> <archive> <line id> "<machine>" [TEST]`.
#include <cstdint>
#include <string>
#include <string_view>

namespace transmit {

struct CommandLine {
  uint32_t notify_window = 0;
  int archive = 0;
  int line_id = 0;
  std::string machine;        // between the first and the second double quote
  bool first_quote = false;   // found
  bool second_quote = false;  // found
  bool test = false;          // "TEST" after the last double quote
};

CommandLine ParseCommandLine(std::string_view text);

// True when the machine name can name files in the current folder: no "/", "\" or "..".
bool MachineNameIsSafe(std::string_view machine);

}  // namespace transmit
