#pragma once
// Parameter codes of SerialDriver::set_params, and their meaning for a driver.
#include <cstdint>

namespace platform::serial_codes {

inline constexpr int invalid = 255;

// Protocol codes.
inline constexpr int protocol_xonxoff = 7;  // software flow control
inline constexpr int protocol_rtscts = 0;   // hardware flow control on RTS/CTS
inline constexpr int protocol_dtrdsr = 10;  // hardware flow control on DTR/DSR
inline constexpr int protocol_none = 4;

// 110 .. 115200 give 0 .. 11; any other rate gives `invalid`.
int baud_code(std::int32_t rate);
// The rate of a baud code; 0 for an unknown code.
std::int32_t baud_rate(int code);
// 'N' 0, 'O' 1, 'E' 2, other `invalid`.
int parity_code(char parity);
// 5..8 give 0..3.
int data_bits_code(std::int32_t bits);
// 1 gives 0, 2 gives 1.
int stop_bits_code(std::int32_t bits);

}  // namespace platform::serial_codes
