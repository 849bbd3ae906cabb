/*
 * Splits the worker's command line by position: numbers are cut at the first two blanks, the
 * machine name by its quotes, and missing parts keep their defaults instead of failing.
 */
#include "transmit/command_line.hpp"

#include "transmit/decimal.hpp"

namespace transmit {

// The window handle is a 32-bit value; read it wide and keep its low 32 bits.
static uint32_t WindowValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint64_t value = 0;
  // Masking at each digit gives the value modulo 2^32 however long the number is: 4294967297
  // becomes 1. Any other character, a sign included, ends it.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = (value * 10 + static_cast<uint64_t>(text[i] - '0')) & 0xFFFFFFFFull;
  return static_cast<uint32_t>(value);
}

CommandLine ParseCommandLine(std::string_view text) {
  CommandLine cl;
  cl.notify_window = WindowValue(text);
  size_t blank = text.find(' ');
  if (blank != std::string_view::npos) {
    cl.archive = DecimalValue(text.substr(blank + 1));
    size_t next = text.find(' ', blank + 1);
    if (next != std::string_view::npos) cl.line_id = DecimalValue(text.substr(next + 1));
  }
  size_t open = text.find('"');
  cl.first_quote = open != std::string_view::npos;
  if (cl.first_quote) {
    size_t close = text.find('"', open + 1);
    cl.second_quote = close != std::string_view::npos;
    if (cl.second_quote) cl.machine = std::string(text.substr(open + 1, close - open - 1));
  }
  size_t last = text.rfind('"');
  // Searching behind the last quote keeps a machine named "TEST1" from switching test mode on;
  // without quotes the whole text is searched.
  cl.test = text.substr(last == std::string_view::npos ? 0 : last + 1).find("TEST") != std::string_view::npos;
  return cl;
}

bool MachineNameIsSafe(std::string_view machine) {
  return machine.find('/') == std::string_view::npos && machine.find('\\') == std::string_view::npos &&
         machine.find("..") == std::string_view::npos;
}

}  // namespace transmit
