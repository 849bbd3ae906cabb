/*
 * Translates line settings to driver codes and back by range checks and a rate table, without any
 * state.
 */
#include "platform/serial/serial_codes.hpp"

#include <array>

namespace platform::serial_codes {
namespace {
// The position is the code, so 9600 is 7. The termios driver keeps its speed table in the same
// order, and both must change together.
constexpr std::array<std::int32_t, 12> kRates = {110,  150,  300,   600,   1200,  2400,
                                                 4800, 9600, 19200, 38400, 57600, 115200};
}

int baud_code(std::int32_t rate) {
  for (std::size_t i = 0; i < kRates.size(); ++i)
    if (kRates[i] == rate) return static_cast<int>(i);
  return invalid;
}

std::int32_t baud_rate(int code) {
  if (code < 0 || code >= static_cast<int>(kRates.size())) return 0;
  return kRates[static_cast<std::size_t>(code)];
}

int parity_code(char parity) {
  switch (parity) {
    case 'N': return 0;
    case 'O': return 1;
    case 'E': return 2;
    default: return invalid;
  }
}

int data_bits_code(std::int32_t bits) { return bits >= 5 && bits <= 8 ? bits - 5 : invalid; }

int stop_bits_code(std::int32_t bits) {
  if (bits == 1) return 0;
  if (bits == 2) return 1;
  return invalid;
}

}  // namespace platform::serial_codes
