/*
 * Turns assertion reports into single lines on stderr and, if configured, in a log file.
 * ReportAllocationFailure calls ReportAssertion, which builds caption and text and passes them to
 * ShowMessage for output.
 */
#include "transmit/assertion.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "transmit/text_file.hpp"

namespace transmit {

void ShowMessage(const char* caption, const char* text) {
  std::string line = std::string(caption ? caption : "") + " | " + (text ? text : "");
  // Line breaks inside caption or text become blanks, so one message stays one line of the log.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  line += '\n';
  std::fputs(line.c_str(), stderr);
  if (const char* log = std::getenv(message_log_variable); log && *log) {
    TextFile messages(log, TextFile::append);
    messages.WriteBytes(line);
  }
}

// "%.02f" of version / 100 in the C locale, whatever the process locale says.
static std::string release_text(int version) {
  // The sign is printed apart because -5 / 100 is 0 and would lose it: -5 gives "-0.05", 720 gives
  // "7.20".
  int v = version < 0 ? -version : version;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%d.%02d", version < 0 ? "-" : "", v / 100, v % 100);
  return buf;
}

void ReportAssertion(const char* source, int line, const char* product, int version, const char* extra) {
  std::string caption = std::string(product ? product : "") + " Release " + release_text(version) +
                        " - Assertion error";
  std::string text;
  if (extra) {
    text.append(1, '"').append(extra).append("\" ");
  }
  text.append("FILE: ").append(source ? source : "").append("\nLINE: ").append(std::to_string(line));
  ShowMessage(caption.c_str(), text.c_str());
}

void ReportAllocationFailure(const char* source, int line) {
  // Uses the default product and version, then exits, as the function must not return.
  ReportAssertion(source, line);
  std::exit(3);
}

}  // namespace transmit
