#pragma once
// The values of a machine line's settings that its serial line handler works with, the framing
// elements already compiled to raw bytes. Defaults are those of a line without a settings file.
#include <cstdint>
#include <string>

namespace transmit {

struct LineSettings {
  bool show_ascii = false;        // "mostra ascii": receive as an ASCII trace
  std::int32_t port_index = 0;    // "porta", COM1 = 0; below 0 no port can be opened
  std::int32_t baud = 1200;       // "baud"
  char parity = 'E';              // "parita": 'N', 'O' or 'E'
  std::int32_t data_bits = 7;     // "bit dati"
  std::int32_t stop_bits = 1;     // "bit stop"
  bool xonxoff = false;           // "xonxoff"
  std::int32_t rtscts = 0;        // "rtscts": 0 none, 2 watched by the worker, 3 by the driver
  std::int32_t dtrdsr = 0;        // "dtrdsr": the same for DSR
  std::uint8_t xon = 17;          // "xon"
  std::uint8_t xoff = 19;         // "xoff"
  bool wait_xon = false;          // "aspetta xon"
  bool change_colons = false;     // "cambia due punti": received ':' become 'O'
  std::int32_t time_out_s = 5;    // "time out": 0 = no limit
  std::int32_t remote_wait_s = 0; // "attesa remoto"

  // Presence flags of the framing texts (set when the key's value is not empty).
  bool has_program_start = true;  // "inizio programma"
  bool has_program_end = true;    // "fine programma"
  bool has_line_start = false;    // "inizio riga"

  // Compiled framing elements (raw bytes).
  std::string ignore_rx;               // "ignoraRx"
  std::string program_start = "%\r\n"; // "inizio programma"
  std::string program_end = "%";       // "fine programma"
  std::string line_start;              // "inizio riga"
  std::string line_end = "\r\n";       // "fine riga"
};

}  // namespace transmit
