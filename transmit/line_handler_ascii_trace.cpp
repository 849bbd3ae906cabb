/*
 * Builds two parallel text lines from received bytes, each byte taking the same width in both, so
 * a cell and its code stay one above the other. Add extends both lines and Clear empties both,
 * which keeps them in step.
 */
#include "transmit/line_handler_ascii_trace.hpp"

#include <cstdio>

namespace transmit {
namespace {
const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                       "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
}

std::string AsciiTraceCell(std::uint8_t byte) {
  if (byte >= 32 && byte <= 127) return std::string("   ") + static_cast<char>(byte);
  const char* name = byte < 32 ? kControlNames[byte] : "???";
  char cell[8];
  std::snprintf(cell, sizeof cell, "%4s", name);
  return cell;
}

void AsciiTrace::Add(std::uint8_t byte) {
  chars_ += AsciiTraceCell(byte);
  // A byte has at most three digits, so 13 gives "  13" and 255 gives " 255", always four columns.
  char code[8];
  std::snprintf(code, sizeof code, " %3u", static_cast<unsigned>(byte));
  codes_ += code;
}

void AsciiTrace::Clear() {
  chars_.clear();
  codes_.clear();
}

}  // namespace transmit
